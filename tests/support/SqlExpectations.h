#pragma once

// What the SQL script of a database must create, read from the JSON document
// tessarune-dump writes for the same database and from the type table of
// docs/sql-type-mapping.md; shared by the tests that load scripts into the
// real SQLite and PostgreSQL.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

struct ExpectedColumn {
    QString name;
    bool autoIncrement = false;
    bool text = false; // a case-insensitive index folds its case
    bool notNull = false;
    std::optional<QJsonValue> defaultValue; // as the JSON document shows it
    QString sqliteType;
    QString postgresqlType; // as the type table writes it
};

struct ExpectedIndex {
    QString name;
    QStringList fields;
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
};

struct ExpectedForeignKey {
    QString name;
    QStringList fields;
    QString master;
    QStringList masterFields;
    bool cascade = false;
};

struct ExpectedTable {
    QString name;
    std::vector<ExpectedColumn> columns;
    QStringList primaryKey;
    std::vector<ExpectedIndex> indexes; // the secondary ones
    std::vector<ExpectedForeignKey> foreignKeys;
    std::optional<qint64> nextAutoIncrement;

    const ExpectedColumn* column(const QString& name) const;
};

// The rows of the type table: Paradox type letter -> SQL type per dialect.
struct DocumentedType {
    QString sqlite;
    QString postgresql;
};
std::map<QString, DocumentedType> documentedTypes();

std::vector<ExpectedTable> expectedTables(const QJsonObject& database, const std::map<QString, DocumentedType>& types);

// Whether a value read back from a database is the value the JSON document
// shows: SQLite's 1 and 0 for logical values, each database's way of writing
// times and bytes.
bool sameValue(const QJsonValue& shown, const QJsonValue& loaded);

// The JSON document and the SQL scripts of one database, from the real
// tessarune-dump, with the settings of configHome.
struct DumpedDatabase {
    QJsonObject json;
    QByteArray sqlite;
    QByteArray postgresql;
    QString problems; // tessarune-dump's complaints, if any
};
DumpedDatabase dumpForSql(const QString& database, const QString& configHome, const QStringList& extraArguments = {});
