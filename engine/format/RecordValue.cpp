#include "RecordValue.h"

#include "FormatFacts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace format {
namespace {

// Day 1 is 0001-01-01 of the proleptic Gregorian calendar.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr qint64 kMillisecondsPerDay = 86'400'000;

bool allZero(const ByteView& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.u8(i, "value") != 0)
            return false;
    }
    return true;
}

std::uint64_t bigEndian(const ByteView& bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes.u8(i, "value");
    return value;
}

// Integers keep their sign bit flipped, so that blank (all zeros) sorts first.
std::int64_t signedInteger(const ByteView& bytes)
{
    const unsigned bits = unsigned(bytes.size()) * 8;
    const std::uint64_t flipped = bigEndian(bytes) ^ (std::uint64_t(1) << (bits - 1));
    const std::uint64_t signBit = std::uint64_t(1) << (bits - 1);
    return (flipped & signBit) ? std::int64_t(flipped | ~((signBit << 1) - 1)) : std::int64_t(flipped);
}

// A positive double has its sign bit set; a negative one is stored inverted.
double floatingPoint(const ByteView& bytes)
{
    std::uint64_t raw = bigEndian(bytes);
    raw = (raw & 0x8000000000000000ull) ? raw & 0x7FFFFFFFFFFFFFFFull : ~raw;
    return std::bit_cast<double>(raw);
}

QDate dayNumberDate(std::int64_t day)
{
    const QDate date = QDate::fromJulianDay(day + kJulianDayOfDayZero);
    if (!date.isValid() || day < 1)
        throw FormatError("a date value of day " + std::to_string(day) + " lies outside the calendar");
    return date;
}

QTime millisecondsTime(std::int64_t milliseconds)
{
    if (milliseconds < 0 || milliseconds >= kMillisecondsPerDay)
        throw FormatError("a time value of " + std::to_string(milliseconds) + " ms lies outside one day");
    return QTime::fromMSecsSinceStartOfDay(int(milliseconds));
}

QDateTime timestamp(double milliseconds)
{
    if (!(milliseconds >= 0 && milliseconds < 1e17))
        throw FormatError("a timestamp value lies outside the calendar");
    const auto whole = std::int64_t(milliseconds);
    return QDateTime(dayNumberDate(whole / kMillisecondsPerDay), millisecondsTime(whole % kMillisecondsPerDay),
                     Qt::UTC);
}

// 17 bytes: sign and decimals, then 32 packed digits (inverted when negative).
DecimalValue decimal(const ByteView& bytes)
{
    const std::uint8_t head = bytes.u8(0, "decimal sign");
    const bool negative = !(head & 0x80);
    const int decimals = std::min(head & 0x3F, 32);
    QString digits;
    for (std::size_t i = 1; i < 17; ++i) {
        const std::uint8_t pair = bytes.u8(i, "decimal digits") ^ (negative ? 0xFF : 0x00);
        for (const int nibble : {pair >> 4, pair & 0x0F}) {
            if (nibble > 9)
                throw FormatError("a decimal value holds a digit of " + std::to_string(nibble));
            digits += QChar(u'0' + nibble);
        }
    }
    QString integerPart = digits.left(32 - decimals);
    while (integerPart.size() > 1 && integerPart.front() == u'0')
        integerPart.remove(0, 1);
    if (integerPart.isEmpty()) // all 32 digits are decimals
        integerPart = QStringLiteral("0");
    QString text = (negative ? QStringLiteral("-") : QString()) + integerPart;
    if (decimals > 0)
        text += u'.' + digits.right(decimals);
    return DecimalValue{text};
}

QString text(const ByteView& bytes, const NameDecoder& decoder)
{
    QByteArray raw = bytes.toByteArray();
    const qsizetype end = raw.indexOf('\0');
    if (end >= 0)
        raw.truncate(end);
    return decoder.decode(raw);
}

FieldValue decode(const ByteView& value, std::uint8_t type, const NameDecoder& decoder)
{
    switch (type) {
    case FieldCode::Short:
    case FieldCode::Long:
    case FieldCode::AutoInc: return signedInteger(value);
    case FieldCode::Number:
    case FieldCode::Money: {
        // No database and no JSON number holds these; the bytes are shown.
        const double number = floatingPoint(value);
        if (!std::isfinite(number))
            throw FormatError("a number value is not finite");
        return number;
    }
    case FieldCode::Date: return dayNumberDate(signedInteger(value));
    case FieldCode::Time: return millisecondsTime(signedInteger(value));
    case FieldCode::Timestamp: return timestamp(floatingPoint(value));
    case FieldCode::Logical: return value.u8(0, "logical") != 0x80;
    case FieldCode::Bcd: return decimal(value);
    case FieldCode::Alpha: return text(value, decoder);
    default: return value.toByteArray();
    }
}

} // namespace

FieldValue decodeRecordValue(const ByteView& bytes, std::uint8_t type, std::uint8_t size, const NameDecoder& decoder)
{
    const ByteView value = bytes.slice(0, std::size_t(recordBytes(type, size)), "value");
    if (allZero(value))
        return BlankValue{};
    try {
        return decode(value, type, decoder);
    } catch (const FormatError&) {
        return UndecodedValue{value.toByteArray()};
    }
}

} // namespace format
