#pragma once

#include "CopyTarget.h"
#include "PostgresBinaryRows.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

struct pg_conn;

// A PostgreSQL database reached through libpq with a connection string or
// URI; rows go in with COPY FROM STDIN in the binary format. Messages never
// show the connection string, which may hold a password.
class PostgresTarget : public CopyTarget {
public:
    // schema: where the tables go, created where missing with the first
    // statements executed; empty: the connection's current schema. Raises
    // CopyError where the server cannot be reached.
    PostgresTarget(const QString& connection, const QString& schema);
    ~PostgresTarget() override;

    const SqlDialect& dialect() const override;
    QStringList existingTables(const SqlSchema& schema) override;
    void dropTables(const QStringList& names) override;
    void execute(const QStringList& script) override;
    void beginRows(const SqlTable& table) override;
    void addRow(const std::vector<SqlRowValue>& row) override;
    void commitRows() override;
    void abandonRows(const QString& why) override;
    std::uint64_t count(const QString& query) override;
    void finish() override;

private:
    void run(const QString& sql);
    void send();
    [[noreturn]] void fail() const;
    // The result of the COPY that ended; CopyError where it failed.
    void endCopy(const char* error);

    pg_conn* connection_ = nullptr;
    QString missingSchema_; // to be created with the first statements; empty once it is
    std::optional<PostgresBinaryRows> rows_; // of the table whose rows go in
    std::string buffer_;
};
