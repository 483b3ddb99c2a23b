#pragma once

#include "CataloguePage.h"

// The "Indexes" page: from an index name to the tables that have it, its
// definition in one of them, its fields and their definitions.
class IndexesPage : public CataloguePage {
    Q_OBJECT
public:
    IndexesPage(const Catalogue& catalogue, const HandlerBoundary& boundary);

    // Shows every index name of the catalogue; nothing else changes.
    void showAllIndexNames();

public slots:
    void lbxIdxNamesClick();
    void lbxTblsForIdxNameClick();
    void lbxFldsForTblForIdxNameClick();

private:
    ListBox* lbxIdxNames = nullptr;
    ListBox* lbxTblsForIdxName = nullptr;
    ListBox* lbxIdxDefForTblForIdxName = nullptr;
    ListBox* lbxFldsForTblForIdxName = nullptr;
    ListBox* lbxFldDefForFldForTblForIdxName = nullptr;
};
