#pragma once

#include "DatabaseDirectory.h"
#include "TableListing.h"

#include <QHash>
#include <memory>

namespace folder {

// A database directory as listed once: kept open while its tables are read,
// with every table's files found in that one listing.
class DatabaseListing {
public:
    explicit DatabaseListing(const QString& directoryPath);

    const DatabaseDirectory& directory() const { return *directory_; }
    const std::vector<TableFiles>& tables() const { return tableListing_.tables(); }
    // The entries that belong to no table, in no order.
    const std::vector<const DirectoryEntry*>& otherFiles() const { return tableListing_.otherFiles(); }
    // The files of the table listed under that name; nothing when none is.
    const TableFiles* find(const QString& tableName) const;
    // The same, raising EngineError where the folder holds no such table.
    const TableFiles& files(const QString& tableName) const;

private:
    std::unique_ptr<DatabaseDirectory> directory_;
    TableListing tableListing_;
    QHash<QString, std::size_t> byName_;
};

} // namespace folder
