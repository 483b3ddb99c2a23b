#pragma once

#include "Table.h"

#include <QStringList>
#include <functional>

class Session;

// What to do with an index file that is damaged or does not fit its table.
enum class IndexFaults {
    Raise, // raise FormatError naming the file: the table cannot be read
    Collect, // leave the index out and note it in the table's problems
};

// Whether the engine can decode text in the code page: a converter knows it.
bool isDecodableCodePage(std::uint16_t codePage);

// Code pages to read tables in over what they state.
struct CodePageOverrides {
    std::uint16_t allTables = 0; // 0: none
    // By table: its name with or without the extension, and the code page.
    std::vector<std::pair<QString, std::uint16_t>> byTable;
    // The code page for the table, 0 for none: the table's own first, the
    // exact name before one in another letter case; of two given for it, the
    // later.
    std::uint16_t forTable(const QString& tableName) const;
};

struct TableReadOptions {
    // Also read the head of the .PX file, to tell whether it is in step.
    bool judgePrimaryIndex = false;
    IndexFaults indexFaults = IndexFaults::Raise;
    CodePageOverrides codePages;
    // Take a table file shorter than its header counts (a copy that broke
    // off, a disk that filled) for damaged: an EngineError naming the table.
    bool requireWholeFile = false;
};

// Reads one table of a database in one call: its header, the password check
// (through the session's keyring), its validity checks and its index files.
// Never a row, never a write. Raises EngineError naming the table: NotATable
// for another program's file or a table removed since the listing.
Table readTable(Session& session, const QString& databaseName, const QString& tableName,
                const TableReadOptions& options = {});

// Reads the tables as readTable would, one after another, and hands them to
// receive in that order, on this thread; but their files are read and decoded
// on all the machine's cores first, since the tables do not depend on each
// other. A protected table's password is checked on this thread when its turn
// comes. receive gets the table's name and a call that returns the table or
// raises what readTable would have raised for it; when receive raises, so
// does readTables.
using TableReceiver = std::function<void(const QString& tableName, const std::function<Table()>& table)>;
void readTables(Session& session, const QString& databaseName, const QStringList& tableNames,
                const TableReadOptions& options, const TableReceiver& receive);

// Test seam: runs before each attempt to read a table's files, so that a test
// can change or remove them between the listing and the read. It may run on
// any thread.
using TableReadHook = std::function<void(const QString& tableName, int attempt)>;
void setTableReadHookForTesting(TableReadHook hook);
