#pragma once

#include "PostgresServer.h"
#include "SqlExpectations.h"

#include <QJsonObject>

// One schema of a running server as JSON, read from information_schema
// and the system catalogs: "tables" (names), "columns" (per column: table,
// name, quoted name, nullable, default, identity and its start, type as
// format_type writes it), "indexes" (per index from pg_indexes: table, name,
// unique, primary, and per key column its plain column or its expression
// and whether it is descending) and "foreignKeys" (table, name, master,
// fields, master fields, update and delete rules).
QJsonObject postgresCatalog(PostgresServer& server, const QString& schema);

// The values of SQL expressions, each as JSON.
QJsonArray postgresValues(PostgresServer& server, const QStringList& expressions);

// The names format_type gives the SQL types as the type table writes them,
// asked of the server as they are needed.
using PostgresTypeNames = std::map<QString, QString>;

// Checks with gtest expectations that the schema holds the table as expected.
void expectPostgresTable(PostgresServer& server, const QJsonObject& catalog, const ExpectedTable& table,
                         PostgresTypeNames& typeNames);

// The script as psql runs it into a schema of its own.
QByteArray intoSchema(const QString& schema, const QByteArray& script);
