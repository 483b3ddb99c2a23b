/*
 * Rewrites names so that backslashes and invisible characters show as backslash escapes.
 * escapeLinePart runs that pass first and then breaks up the separators of a report line; in the
 * other order, the backslashes it adds would be doubled.
 */
#include "Escaping.h"

#include "catalogue/VisibleText.h"

#include <algorithm>

namespace {

QString hexEscape(char prefix, char32_t code, int digits)
{
    // The number is padded with zeros to at least that many digits: 'x', 0x1b and 2 give \x1b.
    return QStringLiteral("\\%1%2").arg(QLatin1Char(prefix)).arg(uint(code), digits, 16, QLatin1Char('0'));
}

} // namespace

QString escapeControlCharacters(const QString& name)
{
    // Half of a surrogate pair can't be judged alone, so a name with surrogates takes the loop
    // below.
    const auto plain = [](QChar c) { return c != u'\\' && !c.isSurrogate() && !isInvisibleCharacter(c.unicode()); };
    if (std::all_of(name.begin(), name.end(), plain))
        return name;
    QString escaped;
    escaped.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(code) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
        if (code == '\\')
            escaped += QLatin1String("\\\\");
        else if (!isInvisibleCharacter(code))
            escaped += pair ? name.mid(i, 2) : QString(name.at(i));
        else if (code == '\n')
            escaped += QLatin1String("\\n");
        else if (code == '\r')
            escaped += QLatin1String("\\r");
        else if (code == '\t')
            escaped += QLatin1String("\\t");
        else if (code <= 0xFF)
            escaped += hexEscape('x', code, 2);
        else if (code <= 0xFFFF)
            escaped += hexEscape('u', code, 4);
        else
            escaped += hexEscape('U', code, 8);
        // The low half was handled with its high half; visited again, it would count as unpaired.
        if (pair)
            ++i;
    }
    return escaped;
}

QString escapeLinePart(const QString& text)
{
    QString escaped = escapeControlCharacters(text);
    // "a: b" becomes "a\x3a b", while a colon without a space after it stays.
    escaped.replace(QLatin1String(": "), QLatin1String("\\x3a "));
    escaped.replace(QLatin1String("->"), QLatin1String("-\\x3e"));
    return escaped;
}
