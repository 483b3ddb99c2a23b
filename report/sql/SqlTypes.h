#pragma once

#include "SqlDialect.h"

#include <cstdint>

// How a Paradox field type becomes an SQL column type; docs/sql-type-mapping.md
// shows the same table.

// Kinds of SQL values: a foreign key joins columns of one kind only, and a
// case-insensitive index folds the case of text only.
enum class SqlValueKind { Integer, Float, Decimal, Text, Date, Time, Timestamp, Logical, Bytes };

struct SqlColumnType {
    QString name; // "VARCHAR(20)", "NUMERIC(32, 2)", "BYTEA", ...
    SqlValueKind kind;
    bool known; // false for a type code Paradox does not define
};

// The column type of a field of this physical type and size byte (for BCD,
// the number of decimals).
SqlColumnType sqlColumnType(const SqlDialect& dialect, std::uint8_t paradoxType, int size);
