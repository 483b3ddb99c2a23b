#pragma once

#include "ReportOutput.h"
#include "SqlDialect.h"

#include "catalogue/DatabaseModel.h"

#include <QStringList>

class TSession;

// The parts of a script with rows, as pg_dump names them.
enum class SqlSection { PreData, Data, PostData };
struct SqlSections {
    bool preData = true;
    bool data = true;
    bool postData = true;
};
std::optional<SqlSection> sqlSectionNamed(const QString& name);
QStringList sqlSectionNames();

// A table whose rows the script holds only in part, and why.
struct SqlDataFault {
    QString tableName;
    QString detail;
};

// The database as one SQL script with its rows, in one transaction: the
// tables, then each table's rows (SQLite: INSERT statements of many rows
// each; PostgreSQL: COPY ... FROM stdin blocks), then keys, indexes and
// foreign keys, shaped by the rows as tessarune-copy shapes them; only the
// sections asked for. Rows are read one block at a time and never held.
// Returns the tables whose records could not be read to their end (their
// rows up to the fault are in the script, with a comment).
std::vector<SqlDataFault> writeSqlDataReport(TSession& session, const DatabaseModel& model, const SqlDialect& dialect,
                                             SqlSections sections, ReportOutput& out);
