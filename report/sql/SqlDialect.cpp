/*
 * Holds one constant description per supported database and finds it by accessor or by name. The
 * rest of the program reads the fields of a SqlDialect rather than asking which database it has.
 * Callers get references or pointers into the one table here, so they stay valid while the program
 * runs and nobody owns or frees them.
 */
#include "SqlDialect.h"

#include <array>

namespace {

// The order matters: sqliteDialect and postgresqlDialect use positions 0 and 1, and
// sqlDialectNames lists the default first. Designated initializers must follow the order of the
// struct's fields, and a field left out here would silently be empty, zero or false. The table is
// filled during static initialization, so static objects of other source files must not rely on it
// in their constructors.
const std::array<SqlDialect, 2> kDialects = {{
    {
        .name = QStringLiteral("sqlite"),
        .title = QStringLiteral("SQLite"),
        .typeColumn = 0,
        .preamble = {},
        .typedTemporalLiterals = false,
        .bytesPrefix = QStringLiteral("X'"),
        .bytesSuffix = QStringLiteral("'"),
        .carriageReturn = QStringLiteral("char(13)"),
        .caseInsensitivePrefix = QString(),
        .caseInsensitiveSuffix = QStringLiteral(" COLLATE NOCASE"),
        // SQLite turns a number into a double of 15 significant digits.
        .decimalsAsText = true,
        .decimalComparePrefix = QStringLiteral("CAST("),
        .decimalCompareSuffix = QStringLiteral(" AS NUMERIC)"),
        .autoIncrement = SqlDialect::AutoIncrement::SingleKeyColumn,
        .laterMaster = SqlDialect::LaterMaster::Inline,
        .namesIgnoreAsciiCase = true,
        .maxNameBytes = 0,
        .reservedPrefix = QStringLiteral("sqlite_"),
        .allowsEmptyName = true,
        .systemColumns = {},
        .namesSequencesAndChecks = false,
        .commentsOnObjects = false,
        .schemas = false,
    },
    {
        .name = QStringLiteral("postgresql"),
        .title = QStringLiteral("PostgreSQL"),
        .typeColumn = 1,
        // Backslashes in text literals are plain characters only with the
        // standard setting; the script is UTF-8 whatever the client's locale.
        .preamble = {QStringLiteral("SET client_encoding = 'UTF8';"),
                     QStringLiteral("SET standard_conforming_strings = on;")},
        .typedTemporalLiterals = true,
        .bytesPrefix = QStringLiteral("'\\x"),
        .bytesSuffix = QStringLiteral("'::bytea"),
        .carriageReturn = QString(),
        .caseInsensitivePrefix = QStringLiteral("lower("),
        .caseInsensitiveSuffix = QStringLiteral(")"),
        .decimalsAsText = false,
        .decimalComparePrefix = QString(),
        .decimalCompareSuffix = QString(),
        .autoIncrement = SqlDialect::AutoIncrement::Identity,
        .laterMaster = SqlDialect::LaterMaster::AlterTable,
        .namesIgnoreAsciiCase = false,
        .maxNameBytes = 63,
        .reservedPrefix = QString(),
        .allowsEmptyName = false,
        .systemColumns = {QStringLiteral("tableoid"), QStringLiteral("xmin"), QStringLiteral("cmin"),
                          QStringLiteral("xmax"), QStringLiteral("cmax"), QStringLiteral("ctid")},
        .namesSequencesAndChecks = true,
        .commentsOnObjects = true,
        .schemas = true,
    },
}};

} // namespace

const SqlDialect& sqliteDialect()
{
    return kDialects[0];
}

const SqlDialect& postgresqlDialect()
{
    return kDialects[1];
}

// The comparison is exact and case-sensitive: "sqlite" is found, while the title "SQLite" gives a
// null pointer.
const SqlDialect* sqlDialectNamed(const QString& name)
{
    for (const SqlDialect& dialect : kDialects) {
        if (dialect.name == name)
            return &dialect;
    }
    return nullptr;
}

// Built from the table, so a dialect added there is listed here without further change.
QStringList sqlDialectNames()
{
    QStringList names;
    for (const SqlDialect& dialect : kDialects)
        names << dialect.name;
    return names;
}
