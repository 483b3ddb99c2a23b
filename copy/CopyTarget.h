#pragma once

#include "report/sql/SqlDialect.h"
#include "report/sql/SqlRowValues.h"
#include "report/sql/SqlSchemaPlan.h"

#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A statement the target database refused, with the database's own words.
class CopyError : public std::runtime_error {
public:
    explicit CopyError(const QString& detail) : std::runtime_error(detail.toStdString()), detail_(detail) { }
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// A database the rows go into. Every call raises CopyError where the
// database refuses it.
class CopyTarget {
public:
    virtual ~CopyTarget() = default;

    virtual const SqlDialect& dialect() const = 0;

    // The planned tables that the target holds already, by their SQL names.
    virtual QStringList existingTables(const SqlSchema& schema) = 0;
    // Removes them, with what depends on them.
    virtual void dropTables(const QStringList& names) = 0;

    // Runs the statements in one transaction.
    virtual void execute(const QStringList& script) = 0;

    // The rows of one table go in one transaction: begun, filled, then
    // committed, or rolled back with the reason.
    virtual void beginRows(const SqlTable& table) = 0;
    virtual void addRow(const std::vector<SqlRowValue>& row) = 0;
    virtual void commitRows() = 0;
    virtual void abandonRows(const QString& why) = 0;

    // A number the query counts (its first column of its first row).
    virtual std::uint64_t count(const QString& query) = 0;

    // Makes the copy the target, once everything is in.
    virtual void finish() = 0;
};

// The target holds tables of the names the copy creates, and replacing them
// was not asked for.
class TargetOccupied : public std::runtime_error {
public:
    explicit TargetOccupied(const QStringList& names) : std::runtime_error("target occupied"), names_(names) { }
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
};
