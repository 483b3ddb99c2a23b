#pragma once

#include "SqlDialect.h"
#include "SqlSchemaPlan.h"

#include "catalogue/DatabaseModel.h"

#include <cstdint>
#include <optional>
#include <vector>

class ReportOutput;

// The database as one SQL script for the dialect: every table with its
// columns, checks, defaults, primary key, indexes and foreign keys, masters
// before their details, in one transaction. What SQL cannot express is a
// comment; docs/sql-type-mapping.md describes every choice.
void writeSqlReport(const DatabaseModel& model, const SqlDialect& dialect, ReportOutput& out);

// What moving the rows of a table found, which decides what comes after
// them: a key with a blank part (PostgreSQL takes it as a unique constraint
// with NULLS NOT DISTINCT), and per foreign key the rows that refer to no
// master row (nothing: not counted; the script then tries the key and falls
// back to NOT VALID with a warning).
struct SqlRowFacts {
    bool blankKeyPart = false;
    bool blankCounter = false; // an autoincrement field left blank: it cannot number rows
    std::vector<std::optional<std::uint64_t>> orphans; // per foreign key of the plan
};

// The script split around the rows, as pg_dump splits it. Before: every
// table with its columns, checks and defaults (in SQLite also its key and
// foreign keys, which SQLite takes only there). After, in PostgreSQL: the
// keys, then the indexes, then the foreign keys; in SQLite: the indexes.
// The transaction is the caller's.
QStringList sqlPreData(const SqlSchema& schema, const SqlDialect& dialect);
QStringList sqlPostData(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>& rows);
