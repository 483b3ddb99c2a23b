#pragma once

#include "SqlSchemaPlan.h"

#include "engine/FieldValue.h"
#include "engine/RecordStream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A record's value in the form both databases take it in a row: NULL, an
// integer (logical as 1 or 0), a floating-point number, text, bytes, or a
// decimal, date, time or timestamp that both take (years 1 to 9999), which
// the text forms write in ISO 8601 as the literals do. The script and
// tessarune-copy move rows through this one form.
struct SqlNull {
    bool operator==(const SqlNull&) const = default;
};
// Text in UTF-8, the encoding both databases are given text in.
struct SqlText {
    std::string utf8;
    bool operator==(const SqlText&) const = default;
};
using SqlRowValue
    = std::variant<SqlNull, std::int64_t, double, SqlText, QByteArray, DecimalValue, QDate, QTime, QDateTime>;

// Puts the value into into in the form a row takes (text is written over
// the text into holds, in the room it has); returns why a value that is
// not blank became NULL, empty otherwise.
QString toSqlRowValue(const FieldValue& value, SqlRowValue& into);

struct SqlRowConversion {
    SqlRowValue value;
    QString unwritable; // why a value that is not blank became NULL; empty otherwise
};
SqlRowConversion sqlRowValue(const FieldValue& value);

// Appends the text a database is given for a value of the kinds given as
// text (text, decimals, dates, times and timestamps) and returns true;
// appends nothing and returns false for the others.
bool appendSqlText(std::string& out, const SqlRowValue& value);

// Appends the value as a field of PostgreSQL's COPY text format: \N for
// NULL, backslash, tab and line breaks escaped, bytes as \\x and hex digits.
void appendCopyField(std::string& line, const SqlRowValue& value);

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
// NULL though it was not blank noted in unwritable. The row's text is
// written over the text of the row before, in the room that had.
void convertRecord(const std::vector<FieldValue>& values, const std::vector<RecordField>& fields,
                   std::vector<SqlRowValue>& row, UnwritableValues& unwritable);
