/*
 * Lists a database directory once, groups its entries into tables and indexes these by exact name,
 * so that lookups go to the index, not the disk.
 */
#include "DatabaseListing.h"

#include "engine/EngineError.h"

namespace folder {

// directory_ must be declared before tableListing_, which is built from its entries and keeps
// pointers to them.
DatabaseListing::DatabaseListing(const QString& directoryPath)
    : directory_(std::make_unique<DatabaseDirectory>(directoryPath)), tableListing_(directory_->entries())
{
    const std::vector<TableFiles>& tables = tableListing_.tables();
    // From the last table to the first, so that the first of a name is kept.
    byName_.reserve(qsizetype(tables.size()));
    for (std::size_t i = tables.size(); i-- > 0;)
        byName_.insert(tables[i].name, i);
}

const TableFiles* DatabaseListing::find(const QString& tableName) const
{
    const auto it = byName_.constFind(tableName);
    // The index holds places in tables(), so the result points into this listing.
    return it == byName_.cend() ? nullptr : &tableListing_.tables()[*it];
}

const TableFiles& DatabaseListing::files(const QString& tableName) const
{
    const TableFiles* files = find(tableName);
    if (!files)
        throw EngineError(EngineError::Kind::Other, tableName,
                          QStringLiteral("no such table in %1").arg(directory().path()),
                          {tableName, directory().path()});
    return *files;
}

} // namespace folder
