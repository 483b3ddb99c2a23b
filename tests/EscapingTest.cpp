// How every report prints a name: control characters in a visible form.
#include "tests/QtPrinters.h"

#include "report/Escaping.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(Escaping, ControlCharactersTakeAVisibleFormAndNothingElseChanges)
{
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"CustNo", "CustNo"},
        {QString::fromUtf8("Açao Nº Καλά Ünïcödé"), QString::fromUtf8("Açao Nº Καλά Ünïcödé")},
        {"odd;part \"quoted\" 'single' <h1>", "odd;part \"quoted\" 'single' <h1>"},
        {"x\ntable: Injected.DB", "x\\ntable: Injected.DB"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"C:\\Paradox\\db", "C:\\\\Paradox\\\\db"},
        {"\\n is not a newline", "\\\\n is not a newline"},
        {QStringLiteral("\x1b[31mred"), "\\x1b[31mred"},
        {QString(QChar(0)) + "nul", "\\x00nul"},
        {QStringLiteral("bell\x07"), "bell\\x07"},
        {QStringLiteral("\x1f\x20"), "\\x1f "},
        {QString(QChar(0x7F)), "\\x7f"},
        {QString(QChar(0x80)) + QChar(0x9B) + QChar(0x9F), "\\x80\\x9b\\x9f"},
        {QString(QChar(0xA0)), QString(QChar(0xA0))}, // no-break space: printable
        {QString(QChar(0x2028)) + QChar(0x2029), "\\u2028\\u2029"},
        {QString(QChar(0xFFFD)), QString(QChar(0xFFFD))},
        {"\n\n", "\\n\\n"},
    };
    for (const auto& [name, printed] : cases)
        EXPECT_EQ(escapeControlCharacters(name), printed) << name.toStdString();
}

TEST(Escaping, EscapedNamesHoldNoControlCharacterAndStayDistinct)
{
    // Two names that differ stay different once printed: the backslash
    // itself is escaped, so "\n" the text and a newline cannot meet.
    const QString names[] = {"a\nb", "a\\nb", "a\\\nb", "a\\\\nb", "a\x1b" "b", "a\\x1bb"};
    QSet<QString> printed;
    for (const QString& name : names) {
        const QString escaped = escapeControlCharacters(name);
        // Checks the same ranges by code unit: below 0x20, and 0x7F up to 0x9F.
        for (const QChar c : escaped)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) << escaped.toStdString();
        printed.insert(escaped);
    }
    // A set drops duplicates, so the sizes match only if no two names were printed alike. A
    // newline between a and b prints with one backslash, while the text that already held a
    // backslash and an n prints with two.
    EXPECT_EQ(printed.size(), qsizetype(std::size(names)));
}
