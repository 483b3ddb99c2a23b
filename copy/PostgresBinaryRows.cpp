/*
 * Turns rows of typed values into the byte stream that a binary COPY reads. The constructor maps
 * each type name to a Type once; appendRow then lets that Type, not the value, decide the form of
 * each field that is not NULL. The caller appends the head once, then the rows, then the end.
 * Small helpers write the parts: big-endian integers, fields with their length in front, and
 * NUMERIC, which doubles and decimals share. A value of the wrong kind or outside an integer
 * column's range raises CopyError.
 */
#include "PostgresBinaryRows.h"

#include "CopyTarget.h"

#include "report/RecordText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <type_traits>

namespace {

// PostgreSQL counts dates and timestamps from 2000-01-01.
constexpr qint64 kJulianDayOf2000 = 2451545;
constexpr qint64 kMicrosecondsPerDay = 86'400'000'000;

// An array rather than a pointer, so that sizeof counts all 11 bytes, the literal's own NUL among
// them.
constexpr char kSignature[] = "PGCOPY\n\377\r\n";

// Filled from the last byte back, so the result does not depend on the machine's byte order: 258
// as int32 gives 00 00 01 02.
template <typename Integer>
void appendBigEndian(std::string& out, Integer value)
{
    auto bits = std::make_unsigned_t<Integer>(value);
    char bytes[sizeof(Integer)];
    for (std::size_t i = sizeof bytes; i-- > 0;) {
        bytes[i] = char(bits & 0xFF);
        bits = decltype(bits)(bits >> 8);
    }
    out.append(bytes, sizeof bytes);
}

// A field is its length in bytes, then the bytes; NULL is the length -1.
void appendField(std::string& out, std::string_view bytes)
{
    appendBigEndian(out, std::int32_t(bytes.size()));
    out.append(bytes);
}

// The argument's type sets the width, so the caller's cast chooses it: an int16 of 5 gives the
// length 00 00 00 02, then 00 05. The server refuses a length that is not the column type's own.
template <typename Integer>
void appendIntegerField(std::string& out, Integer value)
{
    appendBigEndian(out, std::int32_t(sizeof(Integer)));
    appendBigEndian(out, value);
}

// Rounds down: the power of 10,000 that holds the digit of 10^exponent.
int groupOf(int exponent)
{
    // Plain division rounds toward zero and would put 10^-1 among the units; this gives -1 for
    // exponents -1 to -4 and -2 for -5.
    return exponent >= 0 ? exponent / 4 : -((3 - exponent) / 4);
}

// NUMERIC: groups of four decimal digits (base 10,000) aligned on the
// decimal point, the power of 10,000 of the first, the sign and the number
// of decimals the value shows. digits: decimal digits, the point after the
// first point of them (0 or less: zeros come first).
void appendNumeric(std::string& out, bool negative, std::string_view digits, int point)
{
    static constexpr std::int16_t kPowers[] = {1, 10, 100, 1000};
    const auto count = int(digits.size());
    // 123.45 comes as digits 12345 and point 3: its exponents run from 2 to -2, so highest is 0
    // and lowest is -1.
    const int highest = groupOf(point - 1);
    const int lowest = groupOf(point - count);
    std::array<std::int16_t, 12> groups{}; // 32 digits at most, from the decimal and double values
    // Must come before the loop, which indexes groups without a check of its own.
    if (highest - lowest + 1 > int(groups.size()))
        throw CopyError(QStringLiteral("a decimal of %1 digits, more than a Paradox decimal holds").arg(count));
    // Each digit adds its share to its group: in 123.45 the 4 has exponent -1, the thousands of
    // group -1, and adds 4000; the 5 adds 500. The groups become 123 and 4500.
    for (int i = 0; i < count; ++i) {
        const int exponent = point - 1 - i;
        groups[std::size_t(highest - groupOf(exponent))] += std::int16_t((digits[std::size_t(i)] - '0')
                                                                         * kPowers[exponent - 4 * groupOf(exponent)]);
    }
    // Zero groups at either end are left out; zero keeps none.
    std::size_t first = 0;
    auto end = std::size_t(highest - lowest + 1);
    while (first < end && groups[first] == 0)
        ++first;
    while (end > first && groups[end - 1] == 0)
        --end;
    // Zero goes without groups, power or sign, so -0.00 arrives as 0.00, its two decimals still
    // shown.
    const bool zero = first == end;
    // Four 16-bit numbers make the 8 bytes, and each group adds 2: 123.45 takes 12.
    appendBigEndian(out, std::int32_t(8 + 2 * (end - first)));
    appendBigEndian(out, std::int16_t(end - first));
    // Each leading group left out lowers the power: 0.05 as digits 005 and point 1 starts at group
    // 0, drops it and gets -1.
    appendBigEndian(out, std::int16_t(zero ? 0 : highest - int(first)));
    appendBigEndian(out, std::uint16_t(negative && !zero ? 0x4000 : 0x0000));
    // Digits that end left of the point, such as 1 with point 21 for 10^20, show no decimals; the
    // power alone supplies their zeros.
    appendBigEndian(out, std::int16_t(std::max(0, count - point)));
    for (std::size_t i = first; i < end; ++i)
        appendBigEndian(out, groups[i]);
}

// Splits the text into sign, digits and the place of the point: -12.50 gives digits 1250 and point
// 2. Without a point, all digits stand before it.
void appendDecimal(std::string& out, const DecimalValue& decimal)
{
    // The text holds ASCII digits only, checked when the row was made.
    const QString& text = decimal.digits;
    const bool negative = text.startsWith(u'-');
    std::string digits;
    int point = -1;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        if (text[i] == u'.')
            point = int(digits.size());
        else
            digits += char(text[i].unicode());
    }
    appendNumeric(out, negative, digits, point < 0 ? int(digits.size()) : point);
}

} // namespace

// types_ keeps the order of typeNames, and appendValue looks up names and types by a value's
// position, so both lists and the rows must agree in order.
PostgresBinaryRows::PostgresBinaryRows(const QStringList& columnNames, const QStringList& typeNames)
    : columnNames_(columnNames)
{
    static const std::pair<const char*, Type> kTypes[] = {
        {"bool", Type::Boolean},    {"int2", Type::SmallInt}, {"int4", Type::Integer},       {"float8", Type::Double},
        {"numeric", Type::Numeric}, {"varchar", Type::Text},  {"text", Type::Text},          {"bytea", Type::Bytes},
        {"date", Type::Date},       {"time", Type::Time},     {"timestamp", Type::Timestamp}};
    for (qsizetype i = 0; i < typeNames.size(); ++i) {
        const auto* found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                         [&](const auto& named) { return typeNames[i] == QLatin1String(named.first); });
        if (found == std::end(kTypes))
            throw CopyError(QStringLiteral("column \"%1\" is of type %2, which the copy does not write")
                                .arg(columnNames.value(i), typeNames[i]));
        types_.push_back(found->second);
    }
}

void PostgresBinaryRows::appendHead(std::string& out)
{
    out.append(kSignature, sizeof kSignature); // with its closing NUL
    appendBigEndian(out, std::int32_t(0)); // flags
    appendBigEndian(out, std::int32_t(0)); // no extension of the head
}

// A field count of -1 stands where the next row would begin.
void PostgresBinaryRows::appendEnd(std::string& out)
{
    appendBigEndian(out, std::int16_t(-1));
}

// A value that raises leaves the field count and the fields before it in out, which then ends in
// an incomplete row.
void PostgresBinaryRows::appendRow(std::string& out, const std::vector<SqlRowValue>& row) const
{
    appendBigEndian(out, std::int16_t(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i)
        appendValue(out, row[i], i);
}

// A case returns once its field is written; a break means that the value is of another kind than
// the column and leads to the throw after the switch.
void PostgresBinaryRows::appendValue(std::string& out, const SqlRowValue& value, std::size_t column) const
{
    if (std::holds_alternative<SqlNull>(value)) {
        appendBigEndian(out, std::int32_t(-1));
        return;
    }
    const auto outOfRange = [&] {
        return CopyError(QStringLiteral("column \"%1\": the value is out of range for its type")
                             .arg(columnNames_[qsizetype(column)]));
    };
    const auto* integer = std::get_if<std::int64_t>(&value);
    const auto* number = std::get_if<double>(&value);
    switch (types_[column]) {
    case Type::Boolean:
        if (!integer)
            break;
        appendIntegerField(out, std::uint8_t(*integer != 0 ? 1 : 0));
        return;
    case Type::SmallInt:
        if (!integer)
            break;
        // Checked before the cast, which would wrap: 40000 would arrive as -25536.
        if (*integer < std::numeric_limits<std::int16_t>::min() || *integer > std::numeric_limits<std::int16_t>::max())
            throw outOfRange();
        appendIntegerField(out, std::int16_t(*integer));
        return;
    case Type::Integer:
        if (!integer)
            break;
        if (*integer < std::numeric_limits<std::int32_t>::min() || *integer > std::numeric_limits<std::int32_t>::max())
            throw outOfRange();
        appendIntegerField(out, std::int32_t(*integer));
        return;
    case Type::Double:
        if (!number)
            break;
        // The double's bits travel as an integer, so nothing is rounded and the same helper orders
        // the bytes.
        appendIntegerField(out, std::bit_cast<std::uint64_t>(*number));
        return;
    case Type::Numeric:
        if (number) {
            const recordtext::ShortestDigits shortest = recordtext::shortestDigits(*number);
            appendNumeric(out, shortest.negative, shortest.view(), shortest.point);
            return;
        }
        if (const auto* decimal = std::get_if<DecimalValue>(&value)) {
            appendDecimal(out, *decimal);
            return;
        }
        break;
    case Type::Text:
        if (const auto* text = std::get_if<SqlText>(&value)) {
            appendField(out, text->utf8);
            return;
        }
        break;
    case Type::Bytes:
        if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            appendField(out, std::string_view(bytes->constData(), std::size_t(bytes->size())));
            return;
        }
        break;
    case Type::Date:
        if (const auto* date = std::get_if<QDate>(&value)) {
            // Days before 2000 are negative: 1999-12-31 gives -1.
            appendIntegerField(out, std::int32_t(date->toJulianDay() - kJulianDayOf2000));
            return;
        }
        break;
    case Type::Time:
        if (const auto* time = std::get_if<QTime>(&value)) {
            // Widened before the multiplication: the last millisecond of a day, 86,399,999, times
            // 1000 overflows an int.
            appendIntegerField(out, std::int64_t(time->msecsSinceStartOfDay()) * 1000);
            return;
        }
        break;
    case Type::Timestamp:
        if (const auto* timestamp = std::get_if<QDateTime>(&value)) {
            // Date and time are read apart, so no time zone shifts them: 1999-12-31 23:00 gives
            // -86,400,000,000 + 82,800,000,000 = -3,600,000,000.
            appendIntegerField(out,
                               (timestamp->date().toJulianDay() - kJulianDayOf2000) * kMicrosecondsPerDay
                                   + std::int64_t(timestamp->time().msecsSinceStartOfDay()) * 1000);
            return;
        }
        break;
    }
    throw CopyError(
        QStringLiteral("column \"%1\": a value of another kind than its type").arg(columnNames_[qsizetype(column)]));
}
