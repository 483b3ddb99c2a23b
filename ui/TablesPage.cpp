/*
 * Builds the page that lists a database's tables and, for the selected one, its fields and indexes
 * with a definition box under each. A selection flows downwards: a table fills the field and index
 * lists, and an entry in either of those fills its definition box. The handlers run through the
 * shared boundary, which is also given the lists that depend on the selection. The field list can
 * switch between table order and name order from its context menu.
 */
#include "TablesPage.h"

#include "Controls.h"
#include "ListBox.h"
#include "PlacementLayout.h"

#include "catalogue/DefinitionTexts.h"

#include <QAction>
#include <QMenu>

// Creates the controls first, then the layouts that place them, and connects the signals last.
TablesPage::TablesPage(const Catalogue& catalogue, const HandlerBoundary& boundary)
    : CataloguePage(catalogue, boundary, "tsTbls")
{
    lbxTblNames = makeList(this, "lbxTblNames", "Table name(s) in database", ListColour::List);

    pumFldsForTblName = new QMenu(this);
    pumFldsForTblName->setObjectName(QStringLiteral("pumFldsForTblName"));
    mniSorted = pumFldsForTblName->addAction(QStringLiteral("Sorted"));
    mniSorted->setObjectName(QStringLiteral("mniSorted"));
    mniSorted->setCheckable(true);

    pnlFldPlatform = makePanel(this, "pnlFldPlatform");
    pnlFldDef = makePanel(pnlFldPlatform, "pnlFldDef");
    pnlFldList = makePanel(pnlFldPlatform, "pnlFldList");
    lbxFldDefForFldForTblName = makeList(pnlFldDef, "lbxFldDefForFldForTblName", "Definition for selected field",
                                         ListColour::Face);
    lbxFldsForTblName = makeList(pnlFldList, "lbxFldsForTblName", "Field(s) in selected table", ListColour::List);
    // Without this policy the list would not emit customContextMenuRequested, and the menu
    // connected below would never open.
    lbxFldsForTblName->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlIdxPlatform = makePanel(this, "pnlIdxPlatform");
    pnlIdxDef = makePanel(pnlIdxPlatform, "pnlIdxDef");
    pnlIdxList = makePanel(pnlIdxPlatform, "pnlIdxList");
    lbxIdxDefForIdxForTblName = makeList(pnlIdxDef, "lbxIdxDefForIdxForTblName", "Definition for selected index",
                                         ListColour::Face);
    lbxIdxsForTblName = makeList(pnlIdxList, "lbxIdxsForTblName", "Index(es) in selected table", ListColour::List);

    // Each layout is installed on the widget it is built with, which then owns it. Rectangles are
    // relative to that widget at its initial size.
    auto* page = new PlacementLayout(this, kPageSize);
    page->addWidget(pnlFldPlatform, Placement::DockLeft, {0, 0, 121, 425});
    page->addWidget(pnlIdxPlatform, Placement::DockRight, {455, 0, 169, 425});
    // The list floats between the docked panels: its centre starts at 251 + 60 = 311 of 624, so a
    // page 1248 wide puts the centre at 622 and the left edge at 562.
    page->addWidget(lbxTblNames, Placement::TopAndBottom, {251, 0, 121, 425});

    auto* fieldColumn = new PlacementLayout(pnlFldPlatform, {121, 425});
    // The definition box takes its 97 pixels from the bottom; the list fills what remains, 425 -
    // 97 = 328 at first, and takes up all further growth in height.
    fieldColumn->addWidget(pnlFldDef, Placement::DockBottom, {0, 328, 121, 97});
    fieldColumn->addWidget(pnlFldList, Placement::Fill, {0, 0, 121, 328});
    (new PlacementLayout(pnlFldDef, {121, 97}))->addWidget(lbxFldDefForFldForTblName, Placement::Fill, {0, 0, 121, 97});
    (new PlacementLayout(pnlFldList, {121, 328}))->addWidget(lbxFldsForTblName, Placement::Fill, {0, 0, 121, 328});

    auto* indexColumn = new PlacementLayout(pnlIdxPlatform, {169, 425});
    indexColumn->addWidget(pnlIdxDef, Placement::DockBottom, {0, 328, 169, 97});
    indexColumn->addWidget(pnlIdxList, Placement::Fill, {0, 0, 169, 328});
    (new PlacementLayout(pnlIdxDef, {169, 97}))->addWidget(lbxIdxDefForIdxForTblName, Placement::Fill, {0, 0, 169, 97});
    (new PlacementLayout(pnlIdxList, {169, 328}))
        ->addWidget(lbxIdxsForTblName, Placement::TopRightBottom, {24, 0, 121, 328});

    chainTabOrder(
        {lbxTblNames, lbxFldDefForFldForTblName, lbxFldsForTblName, lbxIdxDefForIdxForTblName, lbxIdxsForTblName});

    // These signals come only from the user's selections, so a handler that fills a list does not
    // set off the next handler.
    connect(lbxTblNames, &ListBox::userSelected, this, &TablesPage::lbxTblNamesClick);
    connect(lbxFldsForTblName, &ListBox::userSelected, this, &TablesPage::lbxFldsForTblNameClick);
    connect(lbxIdxsForTblName, &ListBox::userSelected, this, &TablesPage::lbxIdxsForTblNameClick);
    connect(lbxFldsForTblName, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (!lbxFldsForTblName->contextMenuFromKeyboard()) {
            // A scroll area reports this position in viewport coordinates, so the viewport does
            // the mapping, not the list itself.
            pumFldsForTblName->popup(lbxFldsForTblName->viewport()->mapToGlobal(position));
            return;
        }
        // Opened from the keyboard, the menu starts on its first item, so
        // that Enter chooses it.
        pumFldsForTblName->popup(lbxFldsForTblName->viewport()->mapToGlobal(lbxFldsForTblName->keyboardMenuPoint()));
        pumFldsForTblName->setActiveAction(mniSorted);
    });
    connect(pumFldsForTblName, &QMenu::aboutToShow, this, &TablesPage::pumFldsForTblNamePopup);
    // Uses triggered, not toggled: setting the check mark as the menu opens emits toggled and
    // would otherwise re-sort the list.
    connect(mniSorted, &QAction::triggered, this, &TablesPage::mniSortedClick);
}

void TablesPage::showAllTableNames()
{
    // Filling the list announces no selection, so the field and index lists are not filled from
    // here.
    lbxTblNames->setEntries(catalogue().FTables.names());
}

// Adds the names in the table's own field order; a list in sorted mode places them by name itself.
// Existing entries are not removed here.
void TablesPage::listTableFields(const Table& table)
{
    QStringList names;
    for (const TFieldDef& field : table.fields)
        names << field.Name;
    lbxFldsForTblName->addEntries(names);
}

void TablesPage::lbxTblNamesClick()
{
    // All four lists describe the selected table. The code below only adds entries, so it relies
    // on them being empty when it starts.
    const auto dependents = {lbxIdxDefForIdxForTblName, lbxFldDefForFldForTblName, lbxIdxsForTblName,
                             lbxFldsForTblName};
    boundary().runListHandler(dependents, [this] {
        const Table* table = selectedTable(lbxTblNames);
        if (!table)
            return;
        listTableFields(*table);
        QStringList indexes;
        for (const TIndexDef& index : table->indexes)
            indexes << indexListName(index);
        lbxIdxsForTblName->addEntries(indexes);
    });
}

void TablesPage::lbxFldsForTblNameClick()
{
    definitionHandler(lbxFldsForTblName, lbxTblNames, lbxFldDefForFldForTblName, showFieldDef);
}

void TablesPage::lbxIdxsForTblNameClick()
{
    definitionHandler(lbxIdxsForTblName, lbxTblNames, lbxIdxDefForIdxForTblName, showIndexDef);
}

// The list holds the sorting state, and the check mark is copied from it each time the menu is
// about to open.
void TablesPage::pumFldsForTblNamePopup()
{
    mniSorted->setChecked(lbxFldsForTblName->isSorted());
}

// Switches by the list's own state, not the check mark, which the click has already flipped.
// Sorting rearranges the entries in place, but going back needs a refill, because the sorted list
// no longer knows the table order: Zip, City, Age became Age, City, Zip.
void TablesPage::mniSortedClick()
{
    boundary().runListHandler({lbxFldDefForFldForTblName}, [this] {
        if (!lbxFldsForTblName->isSorted()) {
            // The selection is dropped before sorting, in step with the definition box that
            // depends on it.
            lbxFldsForTblName->setCurrentRow(-1);
            lbxFldsForTblName->setSorted(true);
            return;
        }
        lbxFldsForTblName->clear();
        repaintStep();
        // Sorted mode must be off before the refill, or the names would be placed in name order
        // again. With no table selected the list stays empty.
        lbxFldsForTblName->setSorted(false);
        if (const Table* table = selectedTable(lbxTblNames))
            listTableFields(*table);
    });
}
