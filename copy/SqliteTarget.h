#pragma once

#include "CopyTarget.h"
#include "TargetFile.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file made by the copy. It is built in a new file beside the
// target and takes the target's place only once finished, so that a copy
// that stops half-way leaves no half database there and replaces nothing.
// Raises CopyError where the file cannot be made.
class SqliteTarget : public CopyTarget {
public:
    // target: what lay at the target's path as the copy began. Anything but
    // an SQLite database is refused (TargetUnfit), and a database unless
    // replace is given (TargetOccupied): before anything is made, and again
    // right before the finished file takes the place.
    SqliteTarget(const TargetFile& target, bool replace);
    ~SqliteTarget() override;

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
    [[noreturn]] void fail(const QString& what) const;
    void closeDatabase();
    void settle() const;

    TargetFile target_;
    QString building_;
    bool replace_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::vector<std::string> texts_; // the text of each column's value that is no text of its own
};
