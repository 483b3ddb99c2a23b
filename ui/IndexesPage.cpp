// The "Indexes" page: from an index name to the tables that have it, its
// definition in one of them, its fields and their definitions.
#include "ListBox.h"
#include "TfrmMain.h"

#include "catalogue/DefinitionTexts.h"

void TfrmMain::lbxIdxNamesClick()
{
    listHandler({lbxFldDefForFldForTblForIdxName, lbxFldsForTblForIdxName, lbxIdxDefForTblForIdxName,
                 lbxTblsForIdxName},
                [this] {
                    const std::optional<QString> listedName = lbxIdxNames->selectedText();
                    if (!listedName)
                        return;
                    const QString indexName = indexLookupName(*listedName);
                    lbxTblsForIdxName->addEntries(FTables.namesWhere(
                        [&](const TTable& table) { return findIndexDef(table.IndexDefs(), indexName) != nullptr; }));
                });
}

void TfrmMain::lbxTblsForIdxNameClick()
{
    listHandler({lbxFldDefForFldForTblForIdxName, lbxFldsForTblForIdxName, lbxIdxDefForTblForIdxName}, [this] {
        const std::optional<QString> tableName = lbxTblsForIdxName->selectedText();
        const std::optional<QString> listedName = tableName ? lbxIdxNames->selectedText() : std::nullopt;
        if (!listedName)
            return;
        const TTable* table = FTables.find(*tableName);
        const TIndexDef* index = table ? findIndexDef(table->IndexDefs(), indexLookupName(*listedName)) : nullptr;
        if (!index)
            return;
        showIndexBlock(lbxIdxDefForTblForIdxName, *index);
        lbxFldsForTblForIdxName->setEntries(SplitIndexFields(index->Fields));
    });
}

void TfrmMain::lbxFldsForTblForIdxNameClick()
{
    definitionHandler(lbxFldsForTblForIdxName, lbxTblsForIdxName, lbxFldDefForFldForTblForIdxName, showFieldDef);
}
