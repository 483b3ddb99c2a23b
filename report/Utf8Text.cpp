/*
 * Builds UTF-8 text in a std::string: appendUtf8 and appendEscaped first test for plain ASCII and
 * pass it to appendAscii, which copies without a temporary, and convert or escape only the rest.
 */
#include "Utf8Text.h"

#include "Escaping.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <iterator>

bool isAsciiWithout(QStringView text, char16_t excluded)
{
    return std::all_of(text.begin(), text.end(),
                       [excluded](QChar c) { return c.unicode() < 0x80 && c.unicode() != excluded; });
}

void appendAscii(std::string& out, QStringView asciiText)
{
    const std::size_t start = out.size();
    out.resize(start + std::size_t(asciiText.size()));
    char* to = out.data() + start;
    const char16_t* from = asciiText.utf16();
    // Each UTF-16 unit is cut to one byte, so a unit of 0x80 or more would come out wrong; callers
    // check beforehand.
    for (qsizetype i = 0; i < asciiText.size(); ++i)
        to[i] = char(from[i]);
}

void appendUtf8(std::string& out, QStringView text)
{
    if (isAsciiWithout(text, 0)) {
        appendAscii(out, text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), std::size_t(utf8.size()));
}

void appendEscaped(std::string& out, const QString& name)
{
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\'; };
    if (std::all_of(name.begin(), name.end(), plain))
        appendAscii(out, name);
    else
        appendUtf8(out, escapeControlCharacters(name));
}

void appendNumber(std::string& out, std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code is not read.
    char digits[24];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, std::size_t(converted.ptr - digits));
}
