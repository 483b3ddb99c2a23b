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
// table whose base name it repeats in another letter case.
std::vector<TableFiles> listTables(const std::vector<DirectoryEntry>& entries);
