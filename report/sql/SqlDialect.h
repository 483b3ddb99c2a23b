#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Everything in which the SQL scripts of tessarune-dump differ between the
// databases they are written for; the writer itself has one code path.
struct SqlDialect {
    enum class AutoIncrement {
        SingleKeyColumn, // only a column that alone is the integer primary key numbers rows
        Identity, // any integer column can be an identity column with a start value
    };
    enum class LaterMaster {
        Inline, // a reference to a table created further down is taken as it is
        AlterTable, // it is added once every table exists
    };

    QString name; // as --dialect takes it
    QString title; // as a comment shows it
    int typeColumn; // which SQL type of the type table (SqlTypes.h)
    QStringList preamble; // statements before the transaction

    // Literals: dates, times and timestamps as '…' or as DATE '…' etc.;
    // bytes as prefix + hex digits + suffix.
    bool typedTemporalLiterals;
    QString bytesPrefix;
    QString bytesSuffix;
    // A carriage return in a text literal as an expression of its own, where
    // the database's own loader drops one that ends a line (sqlite3 reads a
    // script line by line and takes CR LF for LF); empty where it is kept.
    QString carriageReturn;

    // A text column of a case-insensitive index: prefix + column + suffix.
    QString caseInsensitivePrefix;
    QString caseInsensitiveSuffix;

    // Exact decimals (BCD): as text where the database keeps no more than a
    // double's digits of a number, compared in a CHECK as prefix + column +
    // suffix.
    bool decimalsAsText;
    QString decimalComparePrefix;
    QString decimalCompareSuffix;

    AutoIncrement autoIncrement;
    LaterMaster laterMaster;

    // What the database allows as a name.
    bool namesIgnoreAsciiCase;
    int maxNameBytes; // 0: no limit
    QString reservedPrefix; // names that begin with it (any letter case) belong to the database
    bool allowsEmptyName;
    QStringList systemColumns; // column names the database keeps for itself
    // The database names an identity column's sequence "<table>_<column>_seq"
    // and a column's CHECK "<table>_<column>_check" itself: no other
    // relation or constraint may take those names.
    bool namesSequencesAndChecks;
    // COMMENT ON TABLE and COLUMN keep what a column's type does not say.
    bool commentsOnObjects;
    // Schemas of its own (--schema); a table list in one DROP TABLE.
    bool schemas;
};

const SqlDialect& sqliteDialect();
const SqlDialect& postgresqlDialect();

// The dialect --dialect names; nothing for a name it does not know.
const SqlDialect* sqlDialectNamed(const QString& name);

// The names --dialect takes, the default first.
QStringList sqlDialectNames();
