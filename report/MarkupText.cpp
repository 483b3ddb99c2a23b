#include "MarkupText.h"

#include "Escaping.h"

#include "catalogue/VisibleText.h"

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

enum class Escapes { None, NoneAscii, Some };

// Whether either escaping changes the name: most names are printable ASCII
// other than the backslash and the characters of markup, and most others
// hold no character that needs escaping either.
Escapes escapesOf(QStringView name)
{
    Escapes escapes = Escapes::NoneAscii;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u >= 0x20 && u < 0x7F) {
            if (u == '\\' || reference(u))
                return Escapes::Some;
            continue;
        }
        escapes = Escapes::None;
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(u, name[++i].unicode());
        if (isInvisibleCharacter(code))
            return Escapes::Some;
    }
    return escapes;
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
    switch (escapesOf(text.name)) {
    case Escapes::NoneAscii: {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + std::size_t(text.name.size()));
        for (qsizetype i = 0; i < text.name.size(); ++i)
            bytes_[start + std::size_t(i)] = char(text.name[i].unicode());
        break;
    }
    case Escapes::None: {
        const QByteArray utf8 = text.name.toUtf8();
        bytes_.append(utf8.constData(), std::size_t(utf8.size()));
        break;
    }
    case Escapes::Some: {
        const QByteArray utf8 = markupText(text.name.toString()).toUtf8();
        bytes_.append(utf8.constData(), std::size_t(utf8.size()));
        break;
    }
    }
    return *this;
}
