#pragma once

#include "IndexDefinitions.h"
#include "TTable.h"

#include <functional>

class TSession;

struct TableReadOptions {
    // Also read the head of the .PX file, to tell whether it is in step.
    bool judgePrimaryIndex = false;
    paradox::IndexFaults indexFaults = paradox::IndexFaults::Raise;
};

// Reads one table of a database in one call: its header, the password check
// (through the session's keyring), its validity checks and its index files.
// Never a row, never a write. Raises EngineError naming the table: NotATable
// for another program's file or a table removed since the listing.
TTable readTable(TSession& session, const QString& databaseName, const QString& tableName,
                 const TableReadOptions& options = {});

// Test seam: runs before each attempt to read a table's files, so that a test
// can change or remove them between the listing and the read.
using TableReadHook = std::function<void(const QString& tableName, int attempt)>;
void setTableReadHookForTesting(TableReadHook hook);
