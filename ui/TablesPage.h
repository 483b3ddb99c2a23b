#pragma once

#include "CataloguePage.h"

class QAction;
class QMenu;

// The "Tables" page: a table's fields and indexes with their definitions,
// and the field list's switch between definition order and sorted order.
class TablesPage : public CataloguePage {
    Q_OBJECT
public:
    TablesPage(const Catalogue& catalogue, const HandlerBoundary& boundary);

    // Shows every table of the catalogue; nothing else changes.
    void showAllTableNames();

public slots:
    void lbxTblNamesClick();
    void lbxFldsForTblNameClick();
    void lbxIdxsForTblNameClick();
    void pumFldsForTblNamePopup();
    void mniSortedClick();

private:
    void listTableFields(const Table& table);

    ListBox* lbxTblNames = nullptr;
    QMenu* pumFldsForTblName = nullptr;
    QAction* mniSorted = nullptr;
    QWidget* pnlFldPlatform = nullptr;
    QWidget* pnlFldDef = nullptr;
    QWidget* pnlFldList = nullptr;
    ListBox* lbxFldDefForFldForTblName = nullptr;
    ListBox* lbxFldsForTblName = nullptr;
    QWidget* pnlIdxPlatform = nullptr;
    QWidget* pnlIdxDef = nullptr;
    QWidget* pnlIdxList = nullptr;
    ListBox* lbxIdxDefForIdxForTblName = nullptr;
    ListBox* lbxIdxsForTblName = nullptr;
};
