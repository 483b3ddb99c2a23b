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

    // A text column of a case-insensitive index: prefix + column + suffix.
    QString caseInsensitivePrefix;
    QString caseInsensitiveSuffix;

    AutoIncrement autoIncrement;
    LaterMaster laterMaster;

    // What the database allows as a name.
    bool namesIgnoreAsciiCase;
    int maxNameBytes; // 0: no limit
    QString reservedPrefix; // names that begin with it (any letter case) belong to the database
    bool allowsEmptyName;
};

const SqlDialect& sqliteDialect();
const SqlDialect& postgresqlDialect();

// The dialect --dialect names; nothing for a name it does not know.
const SqlDialect* sqlDialectNamed(const QString& name);

// The names --dialect takes, the default first.
QStringList sqlDialectNames();
