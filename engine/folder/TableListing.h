#pragma once

#include "DatabaseDirectory.h"

#include <vector>

namespace folder {

// One table of a directory: its .db file and the files beside it that share
// its base name (index files, validity checks, blobs, ...), as entries of
// the directory's listing, which outlives them.
struct TableFiles {
    const DirectoryEntry* table = nullptr;
    QString name; // the table's, decoded
    std::vector<const DirectoryEntry*> companions; // in the order of the listing
};

// The tables of a directory ("*.db" in any letter case), in the
// locale-aware case-insensitive order of their names. A companion belongs to
// the table whose base name it repeats exactly; failing that, to the first
// table whose base name it repeats in another letter case.
class TableListing {
public:
    explicit TableListing(const std::vector<DirectoryEntry>& entries);

    const std::vector<TableFiles>& tables() const { return tables_; }
    // The entries that belong to no table, in no order.
    const std::vector<const DirectoryEntry*>& otherFiles() const { return otherFiles_; }

private:
    std::vector<TableFiles> tables_;
    std::vector<const DirectoryEntry*> otherFiles_;
};

// Whether the name is that of a lock file of the original engine: the
// folder's PDOXUSRS.LCK and PARADOX.LCK, the network control file
// PDOXUSRS.NET, or a table's own T.LCK (any letter case). Their presence
// says another program may have the database open; they are never opened.
bool isEngineLockFileName(QStringView fileName);

} // namespace folder
