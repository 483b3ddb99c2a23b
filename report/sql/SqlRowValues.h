#pragma once

#include "SqlSchemaPlan.h"

#include "engine/FieldValue.h"
#include "engine/RecordStream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

// A record's value in the form both databases take it in a row: NULL, an
// integer (logical as 1 or 0), a floating-point number, text (decimals,
// dates, times and timestamps in ISO 8601 as the literals write them) or
// bytes. The script and tessarune-copy move rows through this one form.
struct SqlNull {
    bool operator==(const SqlNull&) const = default;
};
using SqlRowValue = std::variant<SqlNull, std::int64_t, double, QString, QByteArray>;

struct SqlRowConversion {
    SqlRowValue value;
    QString unwritable; // why a value that is not blank became NULL; empty otherwise
};
SqlRowConversion sqlRowValue(const FieldValue& value);

// Appends the value as a field of PostgreSQL's COPY text format: \N for
// NULL, backslash, tab and line breaks escaped, bytes as \\x and hex digits.
void appendCopyField(QByteArray& line, const SqlRowValue& value);

// The value as a literal of an INSERT statement of the dialect.
QString sqlRowLiteral(const SqlDialect& dialect, const SqlRowValue& value);

// Whether a record leaves a part of the table's primary key blank, or an
// autoincrement field.
bool hasBlankKeyPart(const SqlTable& table, const std::vector<FieldValue>& values);
bool hasBlankCounter(const SqlTable& table, const std::vector<FieldValue>& values);

// The values of a record that became NULL though they were not blank, and
// why the first of them did.
struct UnwritableValues {
    std::uint64_t count = 0;
    QString firstReason; // "FIELD: why"
    void add(const QString& field, const QString& why);
};

// A record's values as a row of the table's columns, each value that became
// NULL though it was not blank noted in unwritable.
void convertRecord(const std::vector<FieldValue>& values, const std::vector<RecordField>& fields,
                   std::vector<SqlRowValue>& row, UnwritableValues& unwritable);
