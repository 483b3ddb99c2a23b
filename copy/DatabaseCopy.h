#pragma once

#include "CopyTarget.h"

#include "engine/TableReader.h"
#include "report/sql/SqlOptions.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class Session;

// Something the copy found that the user must know, by kind; the sentence
// is made where it is shown.
struct CopyProblem {
    enum class Kind {
        TableUnreadable, // the table's structure could not be read: not created (detail: why)
        RowsUnreadable, // its records could not be read: it stays empty (detail: why)
        RowsStop, // its records stop at damage: those before it are copied (count: them; detail: the fault)
        TargetRefused, // the target refused its rows: it stays empty (detail: the database's words)
        CountDiffers, // the target holds another number of rows than were read (count: held)
        BlankKeyPart, // PostgreSQL: rows with a blank key part: the key is a unique constraint (count: rows)
        BlankCounter, // PostgreSQL: rows with a blank autoincrement field: it is no identity column (count: rows)
        KeyNumbered, // SQLite: rows whose lone INTEGER key is blank get the next row numbers (count: rows)
        Orphans, // rows refer to no master row (count: rows; detail: the master)
        CheckBroken, // rows break a column's CHECK, which holds for rows to come (count: rows; detail: the field)
        ValuesUnwritable, // values no SQL column holds became NULL (count; detail: the first, why)
        AfterRowsRefused, // keys, indexes or foreign keys were refused (detail: the database's words)
        CodePageUndecodable, // no converter decodes the table's code page: text outside ASCII is U+FFFD (count: it)
        IndexLeftOut, // an index file is left out of its table, as the exports leave it out (index: the file, why)
        FileLeftOut, // a file of the folder is no table or companion to read: left out, as the exports say (file)
    };
    Kind kind;
    QString tableName; // the Paradox table; empty for AfterRowsRefused
    QString detail;
    std::uint64_t count = 0;
    std::uint64_t expected = 0; // CountDiffers: the rows read
    FileProblem index = {}; // IndexLeftOut
    LeftOutFile file = {}; // FileLeftOut

    // Whether it keeps rows out of the target (exit status 1); an index or a
    // file left out keeps none, as in the exports.
    bool isFailure() const;
};

struct CopyProgress {
    std::size_t tablesDone = 0;
    std::size_t tables = 0;
    std::uint64_t rows = 0;
};

struct CopySummary {
    std::size_t tables = 0; // tables of the database
    std::size_t tablesCopied = 0; // with every row
    std::uint64_t rows = 0; // rows that went in
    std::vector<CopyProblem> problems;
};

// Copies every table of the database into the target: the tables, then
// each table's rows (one transaction each, so that a table that fails stays
// empty and the others go on), then keys, indexes and foreign keys, shaped
// by what the rows held. Counts each table's rows in the target against
// those read. Raises CopyError where the target refuses the tables, or
// holds them already and replace is not asked for; EngineError where the
// database cannot be listed or the options ask for names the tables cannot
// be given.
// What the user asks of a copy beyond its target.
struct CopyOptions {
    bool replace = false; // replace tables of the same names the target holds
    CodePageOverrides codePages; // tables read in another code page than they state
    SqlOptions sql; // lower-case names, lookups as foreign keys; the schema is the target's
};

CopySummary copyDatabase(Session& session, const QString& databaseName, CopyTarget& target, const CopyOptions& options,
                         const std::function<void(const CopyProgress&)>& progress);
