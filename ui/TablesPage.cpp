// The "Tables" page: a table's fields and indexes with their definitions,
// and the field list's switch between definition order and sorted order.
#include "ListBox.h"
#include "TfrmMain.h"

#include "catalogue/DefinitionTexts.h"

#include <QAction>

void TfrmMain::listTableFields(const TTable& table)
{
    QStringList names;
    for (const TFieldDef& field : table.FieldDefs())
        names << field.Name;
    lbxFldsForTblName->addEntries(names);
}

void TfrmMain::lbxTblNamesClick()
{
    listHandler({lbxIdxDefForIdxForTblName, lbxFldDefForFldForTblName, lbxIdxsForTblName, lbxFldsForTblName},
                [this] {
                    const TTable* table = selectedTable(lbxTblNames);
                    if (!table)
                        return;
                    listTableFields(*table);
                    QStringList indexes;
                    for (const TIndexDef& index : table->IndexDefs())
                        indexes << indexListName(index);
                    lbxIdxsForTblName->addEntries(indexes);
                });
}

void TfrmMain::lbxFldsForTblNameClick()
{
    definitionHandler(lbxFldsForTblName, lbxTblNames, lbxFldDefForFldForTblName, showFieldDef);
}

void TfrmMain::lbxIdxsForTblNameClick()
{
    definitionHandler(lbxIdxsForTblName, lbxTblNames, lbxIdxDefForIdxForTblName, showIndexDef);
}

void TfrmMain::pumFldsForTblNamePopup()
{
    mniSorted->setChecked(lbxFldsForTblName->isSorted());
}

void TfrmMain::mniSortedClick()
{
    listHandler({lbxFldDefForFldForTblName}, [this] {
        if (!lbxFldsForTblName->isSorted()) {
            lbxFldsForTblName->setCurrentRow(-1);
            lbxFldsForTblName->setSorted(true);
            return;
        }
        lbxFldsForTblName->clear();
        repaintStep();
        lbxFldsForTblName->setSorted(false);
        if (const TTable* table = selectedTable(lbxTblNames))
            listTableFields(*table);
    });
}
