#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The text of record values in the row outputs (CSV, PostgreSQL's COPY),
// appended as UTF-8 to a buffer that is reused from row to row: a table of
// millions of records makes no string of its own per value.
namespace recordtext {

void appendUtf8(std::string& out, QStringView text);
void appendInteger(std::string& out, std::int64_t value);

// A number's shortest decimal digits, the fewest that read back as it, and
// where the decimal point goes: after the first point digits (0 or less:
// that many zeros come between the point and the digits; more than there
// are digits: zeros follow them). Zero is the one digit 0.
struct ShortestDigits {
    bool negative = false;
    std::array<char, 17> digits{};
    std::size_t count = 0;
    int point = 0;
    std::string_view view() const { return {digits.data(), count}; }
};
ShortestDigits shortestDigits(double value);

// As QString::number(value, 'g', QLocale::FloatingPointShortest) writes it,
// and so the JSON: the fewest digits that read back as the value, in fixed
// or scientific notation, whichever is shorter (fixed where both are as
// long); 0 for either zero.
void appendNumber(std::string& out, double value);

// ISO 8601 as the JSON writes it: 2024-01-31, with a sign and all digits
// beyond year 9999 (+12345-01-31); times to the millisecond, 08:05:09.120.
void appendDate(std::string& out, const QDate& date);
void appendTime(std::string& out, const QTime& time);
// The date and the time with the separator between them: 'T' in CSV, a
// space in SQL.
void appendTimestamp(std::string& out, const QDateTime& timestamp, char separator);

} // namespace recordtext
