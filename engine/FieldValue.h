#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

// A value stored for a field outside its records (a validity check's
// minimum, maximum or default), decoded into the field's own kind.
struct BlankValue {
    bool operator==(const BlankValue&) const = default;
};

// An exact decimal number (BCD fields), as text: "-12.30".
struct DecimalValue {
    QString digits;
    bool operator==(const DecimalValue&) const = default;
};

// Stored bytes that do not form a value of the field's kind (a date before
// year 1, say): shown as they are, never guessed at.
struct UndecodedValue {
    QByteArray bytes;
    bool operator==(const UndecodedValue&) const = default;
};

// Integers (Short, Long, Autoincrement), floating point (Number, Money),
// decimals (BCD), logical, text (Alpha), dates, times, timestamps, raw bytes
// (Bytes).
using FieldValue = std::variant<BlankValue, std::int64_t, double, DecimalValue, bool, QString, QDate, QTime, QDateTime,
                                QByteArray, UndecodedValue>;
