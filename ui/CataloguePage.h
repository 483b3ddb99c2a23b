#pragma once

#include "Catalogue.h"
#include "HandlerBoundary.h"

#include <QWidget>

class ListBox;

// What the three pages share: read access to the catalogue, the handlers'
// error boundary, and the lookups and fillers of their chains.
class CataloguePage : public QWidget {
    Q_OBJECT
public:
    CataloguePage(const Catalogue& catalogue, const HandlerBoundary& boundary, const char* objectName);

protected:
    const Catalogue& catalogue() const { return catalogue_; }
    const HandlerBoundary& boundary() const { return boundary_; }

    // The table selected in the list, looked up by name; nothing when no
    // entry is selected or no table has that name.
    const Table* selectedTable(const ListBox* list) const;

    // Fill a definition box with one block (nothing when the name is not found).
    static void showFieldDef(ListBox* target, const Table& table, const QString& fieldName);
    static void showIndexDef(ListBox* target, const Table& table, const QString& listedIndexName);
    static void showIndexBlock(ListBox* target, const TIndexDef& index);

    // The handler of a list whose selected entry, in the table selected in
    // tables, names the one definition to show in target.
    using ShowDefinition = void (*)(ListBox* target, const Table& table, const QString& listedName);
    void definitionHandler(ListBox* entries, ListBox* tables, ListBox* target, ShowDefinition showDefinition) const;

private:
    const Catalogue& catalogue_;
    const HandlerBoundary& boundary_;
};
