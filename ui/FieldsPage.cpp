// The "Fields" page: from a field name to the tables that use it, its
// definition in one of them, and the indexes of that table that cover it.
#include "ListBox.h"
#include "TfrmMain.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "engine/NameCollation.h"

#include <QButtonGroup>
#include <algorithm>

namespace {

bool indexCoversField(const TIndexDef& index, const QString& lowerFieldName)
{
    const QStringList fields = SplitIndexFields(lowerAscii(index.Fields));
    return std::any_of(fields.begin(), fields.end(),
                       [&](const QString& field) { return sameName(field, lowerFieldName); });
}

} // namespace

void TfrmMain::lbxFldNamesClick()
{
    listHandler({lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName,
                 lbxTblsForFldName},
                [this] {
                    const std::optional<QString> fieldName = lbxFldNames->selectedText();
                    if (!fieldName)
                        return;
                    lbxTblsForFldName->addEntries(FTables.namesWhere(
                        [&](const TTable& table) { return findFieldDef(table.FieldDefs(), *fieldName) != nullptr; }));
                });
}

void TfrmMain::lbxTblsForFldNameClick()
{
    listHandler({lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName}, [this] {
        const std::optional<QString> tableName = lbxTblsForFldName->selectedText();
        const std::optional<QString> fieldName = tableName ? lbxFldNames->selectedText() : std::nullopt;
        if (!fieldName)
            return;
        const TTable* table = FTables.find(*tableName);
        if (!table)
            return;
        // A field missing from the table only leaves its definition box empty.
        showFieldDef(lbxFldDefForTblForFldName, *table, *fieldName);
        const QString lowerFieldName = lowerAscii(*fieldName);
        for (const TIndexDef& index : table->IndexDefs()) {
            if (indexCoversField(index, lowerFieldName))
                lbxIdxsForTblForFldName->addEntry(indexListName(index));
        }
    });
}

void TfrmMain::lbxIdxsForTblForFldNameClick()
{
    definitionHandler(lbxIdxsForTblForFldName, lbxTblsForFldName, lbxIdxDefForIdxForTblForFldName, showIndexDef);
}

void TfrmMain::rgFldNameFltrClick()
{
    // The filter shows no busy cursor: it only swaps in a prepared list.
    guarded([this] {
        emptyLists({lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName,
                    lbxTblsForFldName});
        repaintStep();
        switch (rgFldNameFltrItems->checkedId()) {
        case 1: lbxFldNames->setEntries(FKeyFldNames.names()); break;
        case 2: lbxFldNames->setEntries(FOtherFldNames.names()); break;
        default: lbxFldNames->setEntries(FAllFldNames.names()); break;
        }
    });
}
