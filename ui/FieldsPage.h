#pragma once

#include "CataloguePage.h"

class QButtonGroup;
class QGroupBox;

// The "Fields" page: from a field name to the tables that use it, its
// definition in one of them, and the indexes of that table that cover it.
class FieldsPage : public CataloguePage {
    Q_OBJECT
public:
    FieldsPage(const Catalogue& catalogue, const HandlerBoundary& boundary);

    // Shows every field name of the catalogue; nothing else changes.
    void showAllFieldNames();

public slots:
    void lbxFldNamesClick();
    void lbxTblsForFldNameClick();
    void lbxIdxsForTblForFldNameClick();
    void rgFldNameFltrClick();

private:
    ListBox* lbxFldNames = nullptr;
    ListBox* lbxTblsForFldName = nullptr;
    ListBox* lbxFldDefForTblForFldName = nullptr;
    ListBox* lbxIdxsForTblForFldName = nullptr;
    ListBox* lbxIdxDefForIdxForTblForFldName = nullptr;
    QGroupBox* rgFldNameFltr = nullptr;
    QButtonGroup* rgFldNameFltrItems = nullptr;
};
