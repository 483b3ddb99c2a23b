#include "MarkupText.h"

#include "Escaping.h"

namespace {

// The character reference that stands for a character of markup; none for
// any other character.
const char* reference(char16_t c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

// What neither escaping changes: printable ASCII other than the backslash
// and the characters of markup. Most names are made of it alone.
bool plainAscii(QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F || u == '\\' || reference(u))
            return false;
    }
    return true;
}

} // namespace

QString markupText(const QString& name)
{
    const QString visible = escapeControlCharacters(name);
    QString text;
    text.reserve(visible.size() + 16);
    for (const QChar c : visible) {
        if (const char* replacement = reference(c.unicode()))
            text += QLatin1String(replacement);
        else
            text += c;
    }
    return text;
}

Markup& Markup::operator<<(AsText text)
{
    if (plainAscii(text.name)) {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + std::size_t(text.name.size()));
        for (qsizetype i = 0; i < text.name.size(); ++i)
            bytes_[start + std::size_t(i)] = char(text.name[i].unicode());
        return *this;
    }
    const QByteArray utf8 = markupText(text.name.toString()).toUtf8();
    bytes_.append(utf8.constData(), std::size_t(utf8.size()));
    return *this;
}
