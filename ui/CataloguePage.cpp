/*
 * Carries out the steps that page handlers share: find the selected table, look up one field or
 * index in it, and write its definition into a box. Pages pass a filler such as showFieldDef to
 * definitionHandler, which runs it behind the boundary once the target box is empty.
 */
#include "CataloguePage.h"

#include "ListBox.h"
#include "ShownNames.h"

#include "catalogue/DefinitionTexts.h"

// Both references are kept, so the catalogue and the boundary must outlive the page.
CataloguePage::CataloguePage(const Catalogue& catalogue, const HandlerBoundary& boundary, const char* objectName)
    : catalogue_(catalogue), boundary_(boundary)
{
    setObjectName(QLatin1String(objectName));
    // The page shows the window's face colour whatever the style draws
    // behind it; its definition boxes take the same colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

const Table* CataloguePage::selectedTable(const ListBox* list) const
{
    const std::optional<QString> tableName = list->selectedText();
    return tableName ? catalogue_.FTables.find(*tableName) : nullptr;
}

void CataloguePage::showFieldDef(ListBox* target, const Table& table, const QString& fieldName)
{
    if (const TFieldDef* field = findFieldDef(table.fields, fieldName)) {
        QStringList lines, shown;
        FieldDefLines(*field, lines);
        // The box keeps the real line and displays the shown one; addEntries pairs them by
        // position, so both lists need the same number of lines.
        FieldDefLines(shownFieldDef(*field), shown);
        target->addEntries(lines, shown);
    }
}

void CataloguePage::showIndexDef(ListBox* target, const Table& table, const QString& listedIndexName)
{
    // Index lists hold names in their listed form, so the name goes through indexLookupName before
    // the search.
    if (const TIndexDef* index = findIndexDef(table.indexes, indexLookupName(listedIndexName)))
        showIndexBlock(target, *index);
}

void CataloguePage::showIndexBlock(ListBox* target, const TIndexDef& index)
{
    QStringList lines, shown;
    IndexDefLines(index, lines);
    IndexDefLines(shownIndexDef(index), shown);
    target->addEntries(lines, shown);
}

void CataloguePage::definitionHandler(ListBox* entries, ListBox* tables, ListBox* target,
                                      ShowDefinition showDefinition) const
{
    boundary_.runListHandler({target}, [&] {
        const std::optional<QString> name = entries->selectedText();
        const Table* table = name ? selectedTable(tables) : nullptr;
        if (table)
            showDefinition(target, *table, *name);
    });
}
