#pragma once

#include "SqlDialect.h"
#include "SqlOptions.h"
#include "SqlSchemaPlan.h"

#include "catalogue/DatabaseModel.h"
#include "report/ReportWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

class ReportOutput;

// Writes the database as one SQL script for the dialect, table by table, as
// planned for it (planSqlSchema, which raises EngineError where the options
// ask for names the script cannot give): every table with its columns,
// checks, defaults, primary key, indexes and foreign keys, masters before
// their details, in one transaction. What SQL cannot express is a comment;
// docs/sql-type-mapping.md describes every choice.
void writeSqlScript(const DatabaseModel& model, const SqlSchema& schema, const SqlDialect& dialect,
                    const SqlOptions& options, ReportOutput& out);

// --format=sql: that script, planned in begin (where EngineError is raised)
// and written in finish, masters before details whatever the model's order.
class SqlScriptWriter : public ReportWriter {
public:
    SqlScriptWriter(const SqlDialect& dialect, const SqlOptions& options, ReportOutput& out)
        : dialect_(dialect), options_(options), out_(out)
    {
    }
    void begin(const DatabaseModel& model) override;
    void table(const Table&) override { }
    void finish() override;

private:
    const SqlDialect& dialect_;
    const SqlOptions options_;
    ReportOutput& out_;
    const DatabaseModel* model_ = nullptr;
    std::optional<SqlSchema> schema_;
};

// What a script begins with: what it holds (contents: "schema", "schema and
// rows"), the database's notes and the tables left out, the dialect's
// preamble, BEGIN and, where the options name one, the schema the tables go
// into.
QStringList sqlScriptOpening(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options,
                             const QString& contents);

// What moving the rows of a table found, which decides what comes after
// them: a key with a blank part (PostgreSQL takes it as a unique constraint
// with NULLS NOT DISTINCT), per foreign key the rows that refer to no master
// row and per column check (PostgreSQL) the rows that break it (nothing: not
// counted; the script then tries the constraint and falls back to NOT VALID
// with a warning).
struct SqlRowFacts {
    bool blankKeyPart = false;
    bool blankCounter = false; // an autoincrement field left blank: it cannot number rows
    std::vector<std::optional<std::uint64_t>> orphans; // per foreign key of the plan
    std::vector<std::optional<std::uint64_t>> checkBreaks; // per column check of SqlPreData: rows that break it
};

// A column's CHECK (its minimum and maximum) as the script states it.
struct SqlColumnCheck {
    std::size_t column = 0; // 0-based
    QString condition; // what each row must not make false
};

// The script split around the rows, as pg_dump splits it. Before: with
// options.clean the tables of the same names dropped, then every table with
// its columns, defaults and comments (in SQLite also its checks, key and
// foreign keys, which SQLite takes only there). After, in PostgreSQL: the
// keys and the columns' checks, then the indexes, then the foreign keys; in
// SQLite: the indexes.
// The transaction and the schema are the caller's. Each piece of the lists
// is one or more lines, without the last one's line break.
struct SqlPreData {
    QStringList script;
    // Every table's column checks, in the plan's order of tables: in SQLite
    // with the columns, which the rows must then be let past; in PostgreSQL
    // after the rows.
    std::vector<std::vector<SqlColumnCheck>> checks;
};
SqlPreData sqlPreData(const SqlSchema& schema, const SqlDialect& dialect, const SqlOptions& options = {});
QStringList sqlPostData(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>& rows);
