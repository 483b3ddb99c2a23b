/*
 * Lists a directory's tables once and finds one by name through a map from the name to its place
 * in the list.
 */
#include "DatabaseListing.h"

DatabaseListing::DatabaseListing(const QString& directoryPath)
    : directory_(std::make_unique<DatabaseDirectory>(directoryPath)),
      tableListing_(directory_->entries())
{
    const std::vector<TableFiles>& tables = tableListing_.tables();
    byName_.reserve(qsizetype(tables.size()));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Of two tables with the same name, the first listed is the one found.
        if (!byName_.contains(tables[i].name))
            byName_.insert(tables[i].name, i);
    }
}

const TableFiles* DatabaseListing::find(const QString& tableName) const
{
    const auto it = byName_.constFind(tableName);
    return it == byName_.cend() ? nullptr : &tableListing_.tables()[*it];
}
