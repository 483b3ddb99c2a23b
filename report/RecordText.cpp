#include "RecordText.h"

#include <QStringEncoder>
#include <charconv>
#include <cstdlib>

namespace recordtext {
namespace {

constexpr int kLastFourDigitYear = 9999;

// Appends value in decimal digits, at least width of them.
void appendDigits(std::string& out, int value, int width)
{
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    for (auto count = int(written.ptr - digits); count < width; ++count)
        out += '0';
    out.append(digits, written.ptr);
}

} // namespace

void appendUtf8(std::string& out, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const std::size_t start = out.size();
    out.resize(start + std::size_t(encoder.requiredSpace(text.size())));
    char* const end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(std::size_t(end - out.data()));
}

void appendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void appendNumber(std::string& out, double value)
{
    if (value == 0) {
        out += '0';
        return;
    }
    // The shortest digits come as "-d.ddde-XX"; they are laid out again here.
    char scientific[32];
    const char* const end
        = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* at = scientific;
    if (*at == '-')
        out += *at++;
    char mantissa[24];
    std::size_t count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            mantissa[count++] = *at;
    }
    const std::string_view digits(mantissa, count);
    int exponent = 0;
    std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1; // digits before the decimal point; 0 or less: zeros after it first
    const auto digitCount = int(digits.size());
    const int fixedLength = point <= 0 ? 2 - point + digitCount
        : point >= digitCount            ? point
                                         : digitCount + 1;
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int scientificLength = digitCount + (digitCount > 1 ? 1 : 0) + 2 + exponentDigits;
    if (scientificLength < fixedLength) {
        out += digits.front();
        if (digitCount > 1) {
            out += '.';
            out.append(digits.substr(1));
        }
        out += exponent < 0 ? "e-" : "e+";
        appendDigits(out, std::abs(exponent), 2);
    } else if (point <= 0) {
        out += "0.";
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
    date.getDate(&year, &month, &day);
    if (year > kLastFourDigitYear)
        out += '+';
    appendDigits(out, year, 4);
    out += '-';
    appendDigits(out, month, 2);
    out += '-';
    appendDigits(out, day, 2);
}

void appendTime(std::string& out, const QTime& time)
{
    const int milliseconds = time.msecsSinceStartOfDay();
    appendDigits(out, milliseconds / 3'600'000, 2);
    out += ':';
    appendDigits(out, milliseconds / 60'000 % 60, 2);
    out += ':';
    appendDigits(out, milliseconds / 1000 % 60, 2);
    out += '.';
    appendDigits(out, milliseconds % 1000, 3);
}

void appendTimestamp(std::string& out, const QDateTime& timestamp, char separator)
{
    appendDate(out, timestamp.date());
    out += separator;
    appendTime(out, timestamp.time());
}

} // namespace recordtext
