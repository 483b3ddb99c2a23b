/*
 * Turns the stored bytes of one field into a typed value. The bytes are first cut to the field's
 * record size and tested for blank; only then does the type code choose a conversion. Dates and
 * times start as signed integers, and a timestamp starts as a double that is split into both. A
 * conversion that meets an impossible value raises FormatError, which is caught at the end so that
 * the raw bytes are returned instead.
 */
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

std::uint64_t bigEndian(const ByteView& bytes)
{
    std::uint64_t value = 0;
    for (const char byte : bytes.bytes())
        value = value << 8 | std::uint8_t(byte);
    return value;
}

// Integers keep their sign bit flipped, so that blank (all zeros) sorts first.
std::int64_t signedInteger(const ByteView& bytes)
{
    // The view must not be empty, or the shift count below would wrap; empty values have already
    // been returned as blank.
    const unsigned bits = unsigned(bytes.size()) * 8;
    const std::uint64_t flipped = bigEndian(bytes) ^ (std::uint64_t(1) << (bits - 1));
    const std::uint64_t signBit = std::uint64_t(1) << (bits - 1);
    // The bits above the value's width are filled with its sign. For two bytes, 80 05 becomes 5,
    // and 7F FF becomes FFFF and so -1.
    return (flipped & signBit) ? std::int64_t(flipped | ~((signBit << 1) - 1)) : std::int64_t(flipped);
}

// A positive double has its sign bit set; a negative one is stored inverted.
double floatingPoint(const ByteView& bytes)
{
    std::uint64_t raw = bigEndian(bytes);
    // BF F0 followed by zeros becomes 3F F0 and reads as 1.0; 40 0F followed by FF bytes is
    // inverted to BF F0 and zeros, which is -1.0.
    raw = (raw & 0x8000000000000000ull) ? raw & 0x7FFFFFFFFFFFFFFFull : ~raw;
    return std::bit_cast<double>(raw);
}

QDate dayNumberDate(std::int64_t day)
{
    const QDate date = QDate::fromJulianDay(day + kJulianDayOfDayZero);
    // QDate accepts days before year 1, so these need their own test.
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
    // Written as a negation so that NaN fails too. The upper bound keeps the cast to a 64-bit
    // integer defined. Values below 86,400,000 pass here but fall on day 0, which dayNumberDate
    // rejects.
    if (!(milliseconds >= 0 && milliseconds < 1e17))
        throw FormatError("a timestamp value lies outside the calendar");
    const auto whole = std::int64_t(milliseconds);
    return QDateTime(dayNumberDate(whole / kMillisecondsPerDay), millisecondsTime(whole % kMillisecondsPerDay),
                     Qt::UTC);
}

// 17 bytes: sign and decimals, then 32 packed digits (inverted when negative).
DecimalValue decimal(const ByteView& bytes)
{
    constexpr int kDigits = 32;
    const std::uint8_t head = bytes.u8(0, "decimal sign");
    const bool negative = !(head & 0x80);
    // The low six bits can say up to 63, but there are only 32 digits to place the point in.
    const int decimals = std::min(head & 0x3F, kDigits);
    char digits[kDigits];
    for (int i = 0; i < kDigits; i += 2) {
        const std::uint8_t pair = bytes.u8(std::size_t(1 + i / 2), "decimal digits") ^ (negative ? 0xFF : 0x00);
        const int high = pair >> 4;
        const int low = pair & 0x0F;
        if (high > 9 || low > 9)
            throw FormatError("a decimal value holds a digit of " + std::to_string(high > 9 ? high : low));
        digits[i] = char('0' + high);
        digits[i + 1] = char('0' + low);
    }
    // "-", the integer part without its leading zeros (one at least), "." and the decimals.
    char text[kDigits + 3];
    int length = 0;
    if (negative)
        text[length++] = '-';
    int first = 0;
    // Stops one digit before the decimals, so that 0.05 keeps its leading zero. With two decimals
    // and digits ending in 012345, it skips to the 1 and the text becomes 123.45.
    while (first < kDigits - decimals - 1 && digits[first] == '0')
        ++first;
    if (first == kDigits - decimals) // all 32 digits are decimals
        text[length++] = '0';
    for (int i = first; i < kDigits; ++i) {
        if (i == kDigits - decimals)
            text[length++] = '.';
        text[length++] = digits[i];
    }
    return DecimalValue{QString::fromLatin1(text, length)};
}

QString text(const ByteView& bytes, const NameDecoder& decoder)
{
    // Text ends at the first zero byte; a value that fills its field has none and is taken whole.
    const QByteArrayView raw = bytes.bytes();
    const qsizetype end = raw.indexOf('\0');
    return decoder.decode(end >= 0 ? raw.first(end) : raw);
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
    // 0x80 is false and other bytes are true; a zero byte was returned as blank before this point.
    case FieldCode::Logical: return value.u8(0, "logical") != 0x80;
    case FieldCode::Bcd: return decimal(value);
    case FieldCode::Alpha: return text(value, decoder);
    default: return value.toByteArray();
    }
}

} // namespace

bool isBlankValue(const ByteView& bytes)
{
    const QByteArrayView all = bytes.bytes();
    return std::all_of(all.begin(), all.end(), [](char byte) { return byte == 0; });
}

FieldValue decodeRecordValue(const ByteView& bytes, std::uint8_t type, std::uint8_t size, const NameDecoder& decoder)
{
    // This slice stays outside the try block: too few bytes is an error for the caller, while bad
    // contents only make the value undecoded.
    const ByteView value = bytes.slice(0, std::size_t(recordBytes(type, size)), "value");
    // Must come before decoding, since a two-byte integer of zeros would otherwise read as -32768.
    if (isBlankValue(value))
        return BlankValue{};
    try {
        return decode(value, type, decoder);
    } catch (const FormatError&) {
        return UndecodedValue{value.toByteArray()};
    }
}

} // namespace format
