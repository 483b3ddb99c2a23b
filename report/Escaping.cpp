#include "Escaping.h"

#include <algorithm>

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == '\\' || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString escapeControlCharacters(const QString& name)
{
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return needsEscape(c.unicode()); }))
        return name;
    QString escaped;
    escaped.reserve(name.size() + 8);
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (!needsEscape(code))
            escaped += c;
        else if (code == '\n')
            escaped += QLatin1String("\\n");
        else if (code == '\r')
            escaped += QLatin1String("\\r");
        else if (code == '\t')
            escaped += QLatin1String("\\t");
        else if (code == '\\')
            escaped += QLatin1String("\\\\");
        else if (code <= 0xFF)
            escaped += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}
