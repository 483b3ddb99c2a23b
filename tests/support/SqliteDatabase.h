#pragma once

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;

// A fresh in-memory database of the real SQLite library, for as long as the
// object lives.
class SqliteDatabase {
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs every statement of the script; SQLite's message when one fails,
    // empty when all ran.
    QString run(const QString& script);

    // Attaches the database file under the schema name; as run.
    QString attach(const QString& file, const QString& schema);

    // The rows of one statement, each column as QVariant (NULL as an invalid
    // QVariant, blobs as QByteArray); SQLite's message in error when it fails.
    using Row = std::vector<QVariant>;
    std::vector<Row> query(const QString& statement, QString* error = nullptr);

private:
    sqlite3* db_ = nullptr;
};
