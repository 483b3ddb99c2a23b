/*
 * Drives the chain from an index name to the tables that have it, then to that index's definition
 * and field list in one table, and last to the definition of one field. An index is looked up
 * within a single table's indexes, so the steps after the first need the table selection as well
 * as the name.
 */
#include "IndexesPage.h"

#include "Controls.h"
#include "ListBox.h"
#include "PlacementLayout.h"

#include "catalogue/DefinitionTexts.h"

IndexesPage::IndexesPage(const Catalogue& catalogue, const HandlerBoundary& boundary)
    : CataloguePage(catalogue, boundary, "tsIdxs")
{
    lbxIdxNames = makeList(this, "lbxIdxNames", "Index name(s) in database", ListColour::List);
    lbxTblsForIdxName = makeList(this, "lbxTblsForIdxName", "Table(s) using selected index name", ListColour::List);
    lbxIdxDefForTblForIdxName = makeList(this, "lbxIdxDefForTblForIdxName", "Definition for selected index",
                                         ListColour::Face);
    lbxFldsForTblForIdxName = makeList(this, "lbxFldsForTblForIdxName", "Field(s) in selected index", ListColour::List);
    lbxFldDefForFldForTblForIdxName = makeList(this, "lbxFldDefForFldForTblForIdxName", "Definition for selected field",
                                               ListColour::Face);

    // The floating boxes stack down the middle with gaps of 7: the first ends at 97 and the next
    // starts at 104, which ends at 104 + 121 = 225 before the last starts at 232.
    auto* layout = new PlacementLayout(this, kPageSize);
    layout->addWidget(lbxIdxNames, Placement::DockLeft, {0, 0, 121, 425});
    layout->addWidget(lbxTblsForIdxName, Placement::DockRight, {503, 0, 121, 425});
    layout->addWidget(lbxIdxDefForTblForIdxName, Placement::Floating, {228, 0, 169, 97});
    layout->addWidget(lbxFldsForTblForIdxName, Placement::Floating, {251, 104, 121, 121});
    layout->addWidget(lbxFldDefForFldForTblForIdxName, Placement::Floating, {251, 232, 121, 97});
    chainTabOrder({lbxIdxNames, lbxTblsForIdxName, lbxIdxDefForTblForIdxName, lbxFldsForTblForIdxName,
                   lbxFldDefForFldForTblForIdxName});

    connect(lbxIdxNames, &ListBox::userSelected, this, &IndexesPage::lbxIdxNamesClick);
    connect(lbxTblsForIdxName, &ListBox::userSelected, this, &IndexesPage::lbxTblsForIdxNameClick);
    connect(lbxFldsForTblForIdxName, &ListBox::userSelected, this, &IndexesPage::lbxFldsForTblForIdxNameClick);
}

void IndexesPage::showAllIndexNames()
{
    lbxIdxNames->setEntries(catalogue().FIdxNames.names());
}

void IndexesPage::lbxIdxNamesClick()
{
    const auto dependents = {lbxFldDefForFldForTblForIdxName, lbxFldsForTblForIdxName, lbxIdxDefForTblForIdxName,
                             lbxTblsForIdxName};
    boundary().runListHandler(dependents, [this] {
        const std::optional<QString> listedName = lbxIdxNames->selectedText();
        if (!listedName)
            return;
        // Converted once, outside the lambda that tests the tables; findIndexDef is given the
        // lookup form, not the listed one.
        const QString indexName = indexLookupName(*listedName);
        lbxTblsForIdxName->addEntries(catalogue().FTables.namesWhere(
            [&](const Table& table) { return findIndexDef(table.indexes, indexName) != nullptr; }));
    });
}

void IndexesPage::lbxTblsForIdxNameClick()
{
    // The index and table lists are left alone, because the body reads both selections.
    const auto dependents = {lbxFldDefForFldForTblForIdxName, lbxFldsForTblForIdxName, lbxIdxDefForTblForIdxName};
    boundary().runListHandler(dependents, [this] {
        const std::optional<QString> tableName = lbxTblsForIdxName->selectedText();
        const std::optional<QString> listedName = tableName ? lbxIdxNames->selectedText() : std::nullopt;
        if (!listedName)
            return;
        const Table* table = catalogue().FTables.find(*tableName);
        // A missing table and a table without that index both give null here, and the emptied
        // boxes then stay empty.
        const TIndexDef* index = table ? findIndexDef(table->indexes, indexLookupName(*listedName)) : nullptr;
        if (!index)
            return;
        showIndexBlock(lbxIdxDefForTblForIdxName, *index);
        // Each entry is one name split from Fields, which showFieldDef looks up in the same table
        // when it is clicked.
        lbxFldsForTblForIdxName->setEntries(SplitIndexFields(index->Fields));
    });
}

void IndexesPage::lbxFldsForTblForIdxNameClick()
{
    // Only the last box is emptied, so the index's definition and its fields stay on view while
    // the user moves through them.
    definitionHandler(lbxFldsForTblForIdxName, lbxTblsForIdxName, lbxFldDefForFldForTblForIdxName, showFieldDef);
}
