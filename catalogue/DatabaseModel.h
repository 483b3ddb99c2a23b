#pragma once

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableReader.h"

#include <QStringList>
#include <functional>
#include <vector>

class Session;

// A table that could not be read, and the engine's error for it: Unreadable
// (its files do not hold together, or cannot be read) or PasswordRequired.
struct TableFailure {
    QString tableName;
    EngineError error;
};

// Everything read from one database, in one walk over its visible tables:
// what the window's catalogue and every report are built from.
struct DatabaseModel {
    QString name; // as given: a directory or an alias
    QString folder; // the directory it stands for
    std::vector<Table> tables; // in listing order
    std::vector<TableFailure> failures; // only when reading went on past them
    std::vector<LeftOutFile> leftOut; // files left out, and why: the read tables' and those of no table
    QStringList savedNotes; // a saved structure's notes, as its document words them
    QStringList listedTables; // every *.db file of the folder, read or not, in listing order
    QStringList otherFiles; // the folder's files that belong to no table, in the order of names
    QStringList lockFiles; // the original engine's lock files in the folder, by name, in the order of names
};

enum class OnTableFailure { Stop, GoOn };

struct ReadOptions {
    OnTableFailure onFailure = OnTableFailure::Stop;
    QStringList onlyTables; // names with or without their extension; empty: every table
    TableReadOptions table;
};

// Lists the tables of the database, leaves out the engine's temporary ones
// (names beginning with "~" or "`") before anything of theirs is read and
// reads every other table (or only those asked for) in listing order, with
// the passwords the session holds. With Stop the first table that cannot be read
// raises its EngineError; with GoOn it is noted in failures (a table that
// needs a password none of those held opens, as PasswordRequired) and the
// walk goes on. Another program's file under a table's name, or a table
// removed since the listing, is left out with a note either way. A table
// asked for that the database does not have raises EngineError.
DatabaseModel readDatabase(Session& session, const QString& databaseName, const ReadOptions& options = {});

// The listed table that a --table NAME names, as readDatabase chooses it
// for onlyTables. Raises EngineError when the database has none.
QString listedTableNamed(Session& session, const QString& databaseName, const QString& name);

// The same walk, showing each table read to consume as soon as its turn
// comes rather than keeping it: the model returned holds no tables, so that
// a report written table by table never holds the whole database.
using TableConsumer = std::function<void(const Table& table)>;
DatabaseModel readDatabase(Session& session, const QString& databaseName, const ReadOptions& options,
                           const TableConsumer& consume);
