#include "MarkupText.h"

#include "Escaping.h"

QString markupText(const QString& name)
{
    const QString visible = escapeControlCharacters(name);
    QString text;
    text.reserve(visible.size() + 16);
    for (const QChar c : visible) {
        switch (c.unicode()) {
        case '&': text += QLatin1String("&amp;"); break;
        case '<': text += QLatin1String("&lt;"); break;
        case '>': text += QLatin1String("&gt;"); break;
        case '"': text += QLatin1String("&quot;"); break;
        case '\'': text += QLatin1String("&#39;"); break;
        default: text += c;
        }
    }
    return text;
}
