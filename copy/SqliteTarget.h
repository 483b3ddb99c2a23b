#pragma once

#include "CopyTarget.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file made by the copy. It is built in a new file beside the
// target and takes the target's name only once finished, so that a copy
// that stops half-way leaves no half database under that name and replaces
// nothing. Raises CopyError where the file cannot be made.
class SqliteTarget : public CopyTarget {
public:
    // replace: an existing file of that name may be replaced; else it is
    // refused (TargetOccupied), before anything is made.
    SqliteTarget(const QString& path, bool replace);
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

    QString path_;
    QString building_;
    bool replace_;
    sqlite3* database_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::vector<std::string> texts_; // the text of each column's value that is no text of its own
};
