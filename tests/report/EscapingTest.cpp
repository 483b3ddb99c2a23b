// How every report prints a name: control characters in a visible form.
#include "report/Escaping.h"
#include "tests/support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

// Feeds names to the two escaping functions and compares the result with the exact text expected.
// Newline, carriage return and tab take their short forms, other characters a hexadecimal number
// of two, four or eight digits, and a backslash is doubled so that text which merely looks like an
// escape stays apart from a real one. The last test covers the variant for parts of a line, which
// also hides the separators.
TEST(Escaping, ControlCharactersTakeAVisibleFormAndNothingElseChanges)
{
    // The cases sit on both sides of each limit: 0x1F is escaped and 0x20 is not, 0x9F is escaped
    // and 0xA0 is not. U+2028 and U+2029 lie outside these ranges but separate lines and
    // paragraphs, so they are escaped too.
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
    const QString names[] = {"a\nb",
                             "a\\nb",
                             "a\\\nb",
                             "a\\\\nb",
                             "a\x1b"
                             "b",
                             "a\\x1bb"};
    // A set keeps equal texts once, so two names that print alike would leave it with fewer
    // entries than there are names.
    QSet<QString> printed;
    for (const QString& name : names) {
        const QString escaped = escapeControlCharacters(name);
        for (const QChar c : escaped)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) << escaped.toStdString();
        printed.insert(escaped);
    }
    EXPECT_EQ(printed.size(), qsizetype(std::size(names)));
}

TEST(Escaping, FormatCharactersAndLoneSurrogatesAreShownByTheirNumber)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("gpj.exe.DB"), "invoice\\u202egpj.exe.DB"},
        {QStringLiteral("AB") + QChar(0x200B) + QStringLiteral("C.DB"), "AB\\u200bC.DB"},
        {QString(QChar(0xFEFF)) + QStringLiteral("Name"), "\\ufeffName"},
        {QString(QChar(0x2066)) + QChar(0x2069) + QChar(0x200E) + QChar(0x200F) + QChar(0x061C),
         "\\u2066\\u2069\\u200e\\u200f\\u061c"},
        {QStringLiteral("soft") + QChar(0xAD) + QStringLiteral("hyphen"), "soft\\xadhyphen"},
        {QString::fromUcs4(U"tag\U000E0041"), "tag\\U000e0041"},
        {QString(QChar(0xD800)) + QStringLiteral("x"), "\\ud800x"},
        {QString::fromUcs4(U"\U0001F600 emoji"), QString::fromUcs4(U"\U0001F600 emoji")},
        {QString::fromUtf8("Ünïcödé \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"),
         QString::fromUtf8("Ünïcödé \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d")},
    };
    for (const auto& [name, printed] : cases)
        EXPECT_EQ(escapeControlCharacters(name), printed) << name.toStdString();
}

TEST(Escaping, LinePartsHideTheSeparatorsOfCheckAndDiffLines)
{
    // A colon counts as a separator only with a space behind it, so "a:b" stays and "a: b" becomes
    // "a\x3a b". The last case is a name that already holds the text "\x3a ": its doubled
    // backslash keeps it distinct from an escaped colon.
    const std::pair<QString, QString> cases[] = {
        {"ORDERS.DB", "ORDERS.DB"}, {"a: b", "a\\x3a b"},      {"a:b", "a:b"},         {"x -> y", "x -\\x3e y"},
        {"x ->", "x -\\x3e"},       {"x\n: y", "x\\n\\x3a y"}, {"\\x3a ", "\\\\x3a "},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(escapeLinePart(text), printed) << text.toStdString();
}
