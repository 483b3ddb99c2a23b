/*
 * Appends text, numbers, dates and times to a string the caller owns, leaving what it already
 * holds, so pieces can be chained as appendTimestamp does. A double is first split by
 * shortestDigits into sign, digits and the place of its point, from which appendNumber lays out
 * the shorter of the fixed and scientific forms.
 */
#include "RecordText.h"

#include <QStringEncoder>
#include <charconv>
#include <cstdlib>

namespace recordtext {
namespace {

constexpr int kLastFourDigitYear = 9999;

// Writes value into the count chars at at, as decimal digits with leading zeros.
void putDigits(char* at, int value, int count)
{
    // Filled from the right, so 7 in two chars becomes "07"; where a value has more than count
    // digits, the leading ones are lost.
    for (int i = count - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

void appendUtf8(std::string& out, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const std::size_t start = out.size();
    // requiredSpace is an upper bound: the string grows to it, is encoded in place and is then cut
    // back to where the encoder stopped.
    out.resize(start + std::size_t(encoder.requiredSpace(text.size())));
    char* const end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(std::size_t(end - out.data()));
}

void appendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

ShortestDigits shortestDigits(double value)
{
    ShortestDigits shortest;
    // -0.0 equals 0 and is caught here too, so its sign is not read.
    if (value == 0) {
        shortest.digits[0] = '0';
        shortest.count = 1;
        shortest.point = 1;
        return shortest;
    }
    // They come as "-d.ddde-XX".
    char scientific[32];
    // Without a precision, to_chars gives the fewest digits that read back as the same double.
    // 1234.5 comes as "1.2345e+03": digits 12345, exponent 3, point 4. The value has to be finite,
    // since the scan for digits stops at the 'e'.
    const char* const end
        = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* at = scientific;
    shortest.negative = *at == '-';
    if (shortest.negative)
        ++at;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            shortest.digits[shortest.count++] = *at;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over.
    std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    // The point counts the digits in front of it; zero or less means zeros follow the point first,
    // as in 0.001, where it is -2.
    shortest.point = exponent + 1;
    return shortest;
}

void appendNumber(std::string& out, double value)
{
    const ShortestDigits shortest = shortestDigits(value);
    const std::string_view digits = shortest.view();
    const int point = shortest.point;
    const int exponent = point - 1;
    if (shortest.negative)
        out += '-';
    const auto digitCount = int(digits.size());
    // Lengths leave out the sign, which both forms share. For 0.001 fixed takes 2 + 2 + 1 = 5
    // characters.
    const int fixedLength = point <= 0 ? 2 - point + digitCount : point >= digitCount ? point : digitCount + 1;
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int scientificLength = digitCount + (digitCount > 1 ? 1 : 0) + 2 + exponentDigits;
    // A tie goes to the fixed form: 10000 and 1e+04 both take five, so 10000 is written, but
    // 100000 takes six and becomes 1e+05.
    if (scientificLength < fixedLength) {
        out += digits.front();
        if (digitCount > 1) {
            out += '.';
            out.append(digits.substr(1));
        }
        out += exponent < 0 ? "e-" : "e+";
        if (std::abs(exponent) < 10)
            out += '0';
        appendInteger(out, std::abs(exponent));
    } else if (point <= 0) {
        out += "0.";
        // 0.05 has the digit 5 and point -1, so one zero goes between.
        out.append(std::size_t(-point), '0');
        out.append(digits);
    } else if (point >= digitCount) {
        out.append(digits);
        out.append(std::size_t(point - digitCount), '0');
    } else {
        out.append(digits.substr(0, std::size_t(point)));
        out += '.';
        out.append(digits.substr(std::size_t(point)));
    }
}

void appendDate(std::string& out, const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // An invalid date sets all three to 0 and is written "0000-00-00".
    date.getDate(&year, &month, &day);
    if (year > kLastFourDigitYear) {
        out += '+';
        appendInteger(out, year);
    } else {
        char digits[4];
        putDigits(digits, year, 4);
        out.append(digits, sizeof digits);
    }
    // The letters only hold places for the digits; the length less one leaves out the terminating
    // null.
    char monthAndDay[] = "-MM-DD";
    putDigits(monthAndDay + 1, month, 2);
    putDigits(monthAndDay + 4, day, 2);
    out.append(monthAndDay, sizeof monthAndDay - 1);
}

void appendTime(std::string& out, const QTime& time)
{
    // An invalid time counts as 0, giving "00:00:00.000". 34506007 gives hour 9, minute 575 % 60 =
    // 35, second 6 and 007.
    const int milliseconds = time.msecsSinceStartOfDay();
    char text[] = "HH:mm:ss.zzz";
    putDigits(text, milliseconds / 3'600'000, 2);
    putDigits(text + 3, milliseconds / 60'000 % 60, 2);
    putDigits(text + 6, milliseconds / 1000 % 60, 2);
    putDigits(text + 9, milliseconds % 1000, 3);
    out.append(text, sizeof text - 1);
}

void appendTimestamp(std::string& out, const QDateTime& timestamp, char separator)
{
    appendDate(out, timestamp.date());
    out += separator;
    appendTime(out, timestamp.time());
}

} // namespace recordtext
