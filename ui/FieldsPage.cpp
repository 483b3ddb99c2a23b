/*
 * Drives a chain of lists: a chosen field name fills the table list, a chosen table fills the
 * field's definition and the indexes covering it, and a chosen index fills its own definition.
 * Each step reads the selections still standing in the earlier lists, so a handler empties only
 * the lists after the one clicked. The filter swaps the field names themselves and therefore
 * empties everything after them.
 */
#include "FieldsPage.h"

#include "Controls.h"
#include "ListBox.h"
#include "PlacementLayout.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "engine/NameCollation.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Fields names the index's fields in one string, so it is split and each name compared on its own.
// The caller must pass the field name already lowered, to match the lowering done here.
bool indexCoversField(const TIndexDef& index, const QString& lowerFieldName)
{
    const QStringList fields = SplitIndexFields(lowerAscii(index.Fields));
    return std::any_of(fields.begin(), fields.end(),
                       [&](const QString& field) { return sameName(field, lowerFieldName); });
}

} // namespace

FieldsPage::FieldsPage(const Catalogue& catalogue, const HandlerBoundary& boundary)
    : CataloguePage(catalogue, boundary, "tsFlds")
{
    lbxFldNames = makeList(this, "lbxFldNames", "Field name(s) in database", ListColour::List);
    lbxTblsForFldName = makeList(this, "lbxTblsForFldName", "Table(s) using selected field name", ListColour::List);
    lbxFldDefForTblForFldName = makeList(this, "lbxFldDefForTblForFldName", "Definition for selected field",
                                         ListColour::Face);
    lbxIdxsForTblForFldName = makeList(this, "lbxIdxsForTblForFldName", "Index(es) on selected field",
                                       ListColour::List);
    lbxIdxDefForIdxForTblForFldName = makeList(this, "lbxIdxDefForIdxForTblForFldName", "Definition for selected index",
                                               ListColour::Face);

    rgFldNameFltr = new QGroupBox(this);
    rgFldNameFltr->setObjectName(QStringLiteral("rgFldNameFltr"));
    rgFldNameFltr->setToolTip(QStringLiteral("Filters for field name(s)"));
    rgFldNameFltrItems = new QButtonGroup(rgFldNameFltr);
    rgFldNameFltrItems->setExclusive(true);
    auto* itemsLayout = new QVBoxLayout(rgFldNameFltr);
    const QStringList captions = {QStringLiteral("All Fields"), QStringLiteral("'id', 'index', 'key'"),
                                  QStringLiteral("Not 'id', 'index', 'key'")};
    // A button's id is its position in captions, and rgFldNameFltrClick chooses the names by that
    // id, so the captions and its switch must keep the same order.
    for (int id = 0; id < captions.size(); ++id) {
        auto* button = new QRadioButton(captions[id], rgFldNameFltr);
        rgFldNameFltrItems->addButton(button, id);
        itemsLayout->addWidget(button);
    }

    // The rectangles are drawn for kPageSize, 624 by 425: the right-hand list ends at 503 + 121 =
    // 624, and the filter box ends at 320 + 105 = 425.
    auto* layout = new PlacementLayout(this, kPageSize);
    layout->addWidget(lbxFldNames, Placement::DockLeft, {0, 0, 121, 425});
    layout->addWidget(lbxTblsForFldName, Placement::DockRight, {503, 0, 121, 425});
    layout->addWidget(lbxFldDefForTblForFldName, Placement::Floating, {251, 0, 121, 97});
    layout->addWidget(lbxIdxsForTblForFldName, Placement::Floating, {251, 104, 121, 121});
    layout->addWidget(lbxIdxDefForIdxForTblForFldName, Placement::Floating, {227, 232, 169, 88});
    layout->addWidget(rgFldNameFltr, Placement::Floating, {220, 320, 185, 105});
    chainTabOrder({lbxFldNames, lbxTblsForFldName, lbxFldDefForTblForFldName, lbxIdxsForTblForFldName,
                   lbxIdxDefForIdxForTblForFldName, rgFldNameFltr});

    // The lists emit userSelected for mouse and keyboard input only, so filling one from code does
    // not set off the next handler.
    connect(lbxFldNames, &ListBox::userSelected, this, &FieldsPage::lbxFldNamesClick);
    connect(lbxTblsForFldName, &ListBox::userSelected, this, &FieldsPage::lbxTblsForFldNameClick);
    connect(lbxIdxsForTblForFldName, &ListBox::userSelected, this, &FieldsPage::lbxIdxsForTblForFldNameClick);
    // Changing the choice toggles two buttons, the old one off and the new one on; acting on the
    // checked one alone refills the list once.
    connect(rgFldNameFltrItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgFldNameFltrClick();
    });
}

void FieldsPage::showAllFieldNames()
{
    lbxFldNames->setEntries(catalogue().FAllFldNames.names());
}

void FieldsPage::lbxFldNamesClick()
{
    // The clicked list is left out, since emptying it would lose the selection that the body
    // reads.
    const auto dependents = {lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName,
                             lbxTblsForFldName};
    boundary().runListHandler(dependents, [this] {
        const std::optional<QString> fieldName = lbxFldNames->selectedText();
        if (!fieldName)
            return;
        lbxTblsForFldName->addEntries(catalogue().FTables.namesWhere(
            [&](const Table& table) { return findFieldDef(table.fields, *fieldName) != nullptr; }));
    });
}

void FieldsPage::lbxTblsForFldNameClick()
{
    const auto dependents = {lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName};
    boundary().runListHandler(dependents, [this] {
        const std::optional<QString> tableName = lbxTblsForFldName->selectedText();
        // The field is read only if a table is selected, so the one test below covers both, and
        // *tableName holds a value after it.
        const std::optional<QString> fieldName = tableName ? lbxFldNames->selectedText() : std::nullopt;
        if (!fieldName)
            return;
        const Table* table = catalogue().FTables.find(*tableName);
        if (!table)
            return;
        // A field missing from the table only leaves its definition box empty.
        showFieldDef(lbxFldDefForTblForFldName, *table, *fieldName);
        const QString lowerFieldName = lowerAscii(*fieldName);
        for (const TIndexDef& index : table->indexes) {
            // The entry takes the indexListName form; showIndexDef passes it through
            // indexLookupName when it is clicked.
            if (indexCoversField(index, lowerFieldName))
                lbxIdxsForTblForFldName->addEntry(indexListName(index));
        }
    });
}

void FieldsPage::lbxIdxsForTblForFldNameClick()
{
    definitionHandler(lbxIdxsForTblForFldName, lbxTblsForFldName, lbxIdxDefForIdxForTblForFldName, showIndexDef);
}

void FieldsPage::rgFldNameFltrClick()
{
    // The filter shows no busy cursor: it only swaps in a prepared list.
    boundary().run([this] {
        emptyLists(
            {lbxIdxDefForIdxForTblForFldName, lbxIdxsForTblForFldName, lbxFldDefForTblForFldName, lbxTblsForFldName});
        repaintStep();
        // checkedId() is -1 while no button is checked; that falls to default, as id 0 does, and
        // shows all names.
        switch (rgFldNameFltrItems->checkedId()) {
        case 1: lbxFldNames->setEntries(catalogue().FKeyFldNames.names()); break;
        case 2: lbxFldNames->setEntries(catalogue().FOtherFldNames.names()); break;
        default: lbxFldNames->setEntries(catalogue().FAllFldNames.names()); break;
        }
    });
}
