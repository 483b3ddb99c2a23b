#include "DatabaseListing.h"

DatabaseListing::DatabaseListing(const QString& directoryPath)
    : directory_(std::make_unique<DatabaseDirectory>(directoryPath)),
      tables_(listTables(directory_->entries(), &otherFiles_))
{
    byName_.reserve(qsizetype(tables_.size()));
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (!byName_.contains(tables_[i].table.name))
            byName_.insert(tables_[i].table.name, i);
    }
}

const TableFiles* DatabaseListing::find(const QString& tableName) const
{
    const auto it = byName_.constFind(tableName);
    return it == byName_.cend() ? nullptr : &tables_[*it];
}
