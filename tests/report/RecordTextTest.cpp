// The text the row outputs write for each value is the text the JSON writes
// for it: numbers as Qt's shortest form, dates, times and timestamps as the
// JSON's ISO 8601, text as UTF-8.
#include "report/JsonValues.h"
#include "report/RecordText.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// The buffer starts with a "[", which the return drops again. An appendNumber that cleared the
// buffer instead of appending to it would lose its own first character here, and the comparison
// would fail.
std::string numberText(double value)
{
    std::string out = "[";
    recordtext::appendNumber(out, value);
    return out.substr(1);
}

// The reference text: 'g' with FloatingPointShortest gives the fewest digits that read back as the
// same double, so 0.1 is "0.1" and not a run of seventeen digits.
std::string qtNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

// Append is any callable taking the buffer and the value. A writer that needs a further argument,
// as appendTimestamp does for its separator, is wrapped in a lambda.
template <typename Append, typename Value>
std::string appended(Append append, const Value& value)
{
    std::string out = "x,"; // appended after what the buffer holds
    append(out, value);
    return out.substr(2);
}

} // namespace

TEST(RecordText, NumbersAreWrittenAsQtWritesTheirShortestForm)
{
    // The values sit where a number writer tends to go wrong: both zeros, the change between plain
    // and exponent form, the smallest subnormal (5e-324) and the smallest normal double, and
    // integers beyond 2^53. 9007199254740993 is 2^53 + 1, which no double holds, so the value
    // tested is 9007199254740992.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            1.0 / 3.0,
                            100000.0,
                            10000.0,
                            123456.0,
                            1e21,
                            1e-5,
                            0.0001,
                            0.00012,
                            1.5e-7,
                            2.5e300,
                            -4.2e-300,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            4294967296.0,
                            9007199254740993.0,
                            1e15,
                            1.25e16,
                            386438118068013376.0,
                            12345678901234567890.0};
    for (const double value : cases)
        EXPECT_EQ(numberText(value), qtNumberText(value)) << std::hexfloat << value;
    // Values of every magnitude and length of digits.
    std::mt19937_64 random(27);
    // Counts every mismatch, while only the first five are printed, so a broken writer does not
    // flood the log with up to 200000 failures.
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        // Even turns take 64 random bits as a double, which reaches all exponents but also NaN and
        // infinities, skipped below by isfinite. Odd turns scale an integer from -1000000 to
        // 1000000 by 10^-20 to 10^20: i = 1 gives the exponent 1 - 20 = -19. The remainder is cast
        // to a signed type before the subtraction, as an unsigned one would wrap round instead of
        // going negative.
        const double value = i % 2 == 0
            ? std::bit_cast<double>(random())
            : double(std::int64_t(random() % 2000001) - 1000000) * std::pow(10.0, i % 41 - 20);
        if (std::isfinite(value) && numberText(value) != qtNumberText(value) && differing++ < 5)
            ADD_FAILURE() << std::hexfloat << value << ": " << numberText(value) << " against " << qtNumberText(value);
    }
    EXPECT_EQ(differing, 0);
}

TEST(RecordText, DatesTimesAndTimestampsAreIso8601)
{
    // Four-digit years as Qt writes them; a longer year with the sign ISO
    // 8601 gives it, which Qt does not write.
    const std::pair<QDate, std::string> dates[] = {
        {QDate(1, 1, 1), QDate(1, 1, 1).toString(Qt::ISODate).toStdString()},
        {QDate(999, 12, 31), QDate(999, 12, 31).toString(Qt::ISODate).toStdString()},
        {QDate(2024, 2, 29), QDate(2024, 2, 29).toString(Qt::ISODate).toStdString()},
        {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(10000, 1, 1), "+10000-01-01"},
        {QDate(5881610, 7, 11), "+5881610-07-11"},
    };
    for (const auto& [date, text] : dates) {
        EXPECT_EQ(appended(recordtext::appendDate, date), text);
        EXPECT_EQ(isoDate(date).toStdString(), text) << "the JSON's dates are the same";
    }
    // The milliseconds 120 and 7 show that three digits are written, ".120" and ".007", and
    // midnight that zero parts are not left out.
    const QTime times[] = {QTime(0, 0), QTime(8, 5, 9, 120), QTime(23, 59, 59, 999), QTime(12, 0, 0, 7)};
    for (const QTime& time : times) {
        const std::string timeText = time.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(appended(recordtext::appendTime, time), timeText);
        for (const auto& [date, text] : dates) {
            // In UTC no local clock change can shift or skip one of these times. The expected text
            // carries no zone mark, neither "Z" nor an offset.
            const QDateTime timestamp(date, time, Qt::UTC);
            EXPECT_EQ(appended([](std::string& out, const QDateTime& t) { recordtext::appendTimestamp(out, t, 'T'); },
                               timestamp),
                      text + 'T' + timeText);
            EXPECT_EQ(isoTimestamp(timestamp).toStdString(), text + 'T' + timeText);
        }
    }
    EXPECT_EQ(appended([](std::string& out, const QDateTime& t) { recordtext::appendTimestamp(out, t, ' '); },
                       QDateTime(QDate(2001, 1, 1), QTime(8, 0, 1, 5), Qt::UTC)),
              "2001-01-01 08:00:01.005");
}

TEST(RecordText, TextAndIntegersAreUtf8AndDecimalDigits)
{
    // A null string must append nothing. The fish lies outside the 16-bit range, so two UTF-16
    // units have to become one sequence of four bytes, and the leading U+0000 shows that the
    // length counts, not a terminator.
    const QString texts[] = {QString(), QStringLiteral("plain"), QStringLiteral("Zürich – Ελλάδα"),
                             QString::fromUtf8("\xF0\x9F\x90\x9F fish"), QString(QChar(0)) + QStringLiteral("nul")};
    for (const QString& text : texts)
        EXPECT_EQ(appended([](std::string& out, const QString& t) { recordtext::appendUtf8(out, t); }, text),
                  text.toUtf8().toStdString());
    // The minimum has no positive counterpart in 64 bits, so a writer that negates first and then
    // writes the digits would overflow on it.
    for (const std::int64_t integer : {std::int64_t(0), std::int64_t(-32767), std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max()})
        EXPECT_EQ(appended(recordtext::appendInteger, integer), std::to_string(integer));
}
