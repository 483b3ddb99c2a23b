/*
 * Turns values into fixed-width bytes, arranged so that numbers and dates sort correctly when
 * compared byte by byte. Dates and times pass through the long encoding, timestamps through the
 * double one as milliseconds that include the day number.
 */
#include "RecordEncoding.h"

#include <bit>
#include <cstdint>

namespace fixture {
namespace {

constexpr qint64 kDayOneJulianDay = 1721426;
constexpr double kMillisecondsPerDay = 86400000.0;

QByteArray bigEndian(std::uint64_t value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

qint64 dayNumber(const QDate& date)
{
    // The added 1 makes 0001-01-01 day 1, not day 0.
    return date.toJulianDay() - kDayOneJulianDay + 1;
}

} // namespace

QByteArray encodeShort(int value)
{
    // Flipping the sign bit makes -1, 0 and 1 sort as 7F FF, 80 00 and 80 01.
    return bigEndian(std::uint16_t(value) ^ 0x8000u, 2);
}

QByteArray encodeLong(qint64 value)
{
    return bigEndian(std::uint32_t(value) ^ 0x80000000u, 4);
}

QByteArray encodeNumber(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Inverting every bit of a negative number makes larger magnitudes sort lower: 1.0 starts with
    // BF F0, -1.0 with 40 0F.
    return bigEndian(value >= 0 ? bits | 0x8000000000000000ull : ~bits, 8);
}

QByteArray encodeDate(const QDate& date)
{
    return encodeLong(dayNumber(date));
}

QByteArray encodeTime(const QTime& time)
{
    return encodeLong(time.msecsSinceStartOfDay());
}

QByteArray encodeTimestamp(const QDateTime& timestamp)
{
    return encodeNumber(double(dayNumber(timestamp.date())) * kMillisecondsPerDay
                        + timestamp.time().msecsSinceStartOfDay());
}

QByteArray encodeLogical(bool value)
{
    return QByteArray(1, char(value ? 0x81 : 0x80));
}

QByteArray encodeBcd(const QByteArray& digits, int decimals)
{
    const bool negative = digits.startsWith('-');
    QByteArray integerPart = digits.mid(negative ? 1 : 0);
    QByteArray fraction;
    if (const qsizetype point = integerPart.indexOf('.'); point >= 0) {
        fraction = integerPart.mid(point + 1);
        integerPart.truncate(point);
    }
    // A value whose digits are all decimals has no integer digit, not a 0.
    while (integerPart.size() > 32 - decimals && integerPart.startsWith('0'))
        integerPart.remove(0, 1);
    // With 2 decimals, -12.30 becomes 28 zeros and then 1230; its first byte is 0x42 and its last
    // two are ED CF.
    const QByteArray all = integerPart.rightJustified(32 - decimals, '0') + fraction.leftJustified(decimals, '0');
    QByteArray out(17, '\0');
    out[0] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 16; ++i) {
        const int pair = (all[2 * i] - '0') << 4 | (all[2 * i + 1] - '0');
        out[1 + i] = char(negative ? pair ^ 0xFF : pair);
    }
    return out;
}

QByteArray encodeAlpha(const QByteArray& text, int size)
{
    return text.leftJustified(size, '\0', true);
}

} // namespace fixture
