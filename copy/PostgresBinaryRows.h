#pragma once

#include "report/sql/SqlRowValues.h"

#include <QStringList>
#include <string>
#include <vector>

// Rows in PostgreSQL's binary COPY format: each value in the binary form of
// its column's type, which the server takes without parsing any text (for
// the number, date and time columns of a table about half the work of the
// text format). The types are the server's own names of the built-in types
// of the columns (pg_type.typname).
class PostgresBinaryRows {
public:
    // Raises CopyError where a column's type is not one the copy creates.
    PostgresBinaryRows(const QStringList& columnNames, const QStringList& typeNames);

    // The signature and head that begin the data, and the mark that ends it.
    static void appendHead(std::string& out);
    static void appendEnd(std::string& out);

    // Raises CopyError where a value does not fit its column's type.
    void appendRow(std::string& out, const std::vector<SqlRowValue>& row) const;

private:
    enum class Type { Boolean, SmallInt, Integer, Double, Numeric, Text, Bytes, Date, Time, Timestamp };

    void appendValue(std::string& out, const SqlRowValue& value, std::size_t column) const;

    QStringList columnNames_;
    std::vector<Type> types_;
};
