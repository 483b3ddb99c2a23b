#pragma once

#include "DatabaseDirectory.h"

#include <vector>

// One table of a directory: its .db file and the files beside it that share
// its base name (index files, validity checks, blobs, ...).
struct TableFiles {
    DirectoryEntry table;
    std::vector<DirectoryEntry> companions;
};

// The tables of a directory ("*.db" in any letter case), in the
// locale-aware case-insensitive order of their names. A companion belongs to
// the table whose base name it repeats exactly; failing that, to the first
// table whose base name it repeats in another letter case. The entries that
// belong to no table are added to otherFiles, where it is given.
std::vector<TableFiles> listTables(const std::vector<DirectoryEntry>& entries,
                                   std::vector<DirectoryEntry>* otherFiles = nullptr);

// Whether the name is that of a lock file of the original engine: the
// folder's PDOXUSRS.LCK and PARADOX.LCK, the network control file
// PDOXUSRS.NET, or a table's own T.LCK (any letter case). Their presence
// says another program may have the database open; they are never opened.
bool isEngineLockFileName(const QString& fileName);
