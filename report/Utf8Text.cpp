#include "Utf8Text.h"

#include "Escaping.h"

#include <QByteArray>
#include <charconv>
#include <iterator>

// The loops over a text's characters have no early exit, so that the
// compiler makes vector instructions of them: names are short, but there
// are hundreds of thousands of them in a large report.

bool isAsciiWithout(QStringView text, char16_t excluded)
{
    bool other = false;
    for (const QChar c : text)
        other |= c.unicode() >= 0x80 || c.unicode() == excluded;
    return !other;
}

void appendAscii(std::string& out, QStringView asciiText)
{
    const std::size_t start = out.size();
    out.resize(start + std::size_t(asciiText.size()));
    char* to = out.data() + start;
    const char16_t* from = asciiText.utf16();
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
    bool escaped = false;
    for (const QChar c : name)
        escaped |= c.unicode() < 0x20 || c.unicode() >= 0x7F || c.unicode() == u'\\';
    if (!escaped)
        appendAscii(out, name);
    else
        appendUtf8(out, escapeControlCharacters(name));
}

void appendNumber(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, std::size_t(converted.ptr - digits));
}
