#pragma once

#include "Definitions.h"
#include "TableHeader.h"

#include <QString>
#include <optional>

class TSession;

// One table of a database: a holder of its field and index definitions,
// read on request from the table's files. Never reads a row, never writes.
class TTable {
public:
    explicit TTable(TSession& session) : session_(session) { }

    QString DatabaseName;
    QString TableName;

    // Reads the field definitions. Raises EngineError naming the table.
    void updateFieldDefs();
    // Reads the index definitions, and the field definitions first if needed.
    void updateIndexDefs();

    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }

private:
    [[noreturn]] void fail(const std::exception& error) const;

    TSession& session_;
    std::optional<paradox::TableHeader> header_; // kept only between the two updates
    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_;
};
