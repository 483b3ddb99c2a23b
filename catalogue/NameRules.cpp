#include "NameRules.h"

QString lowerAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return result;
}

bool isKeyLikeName(const QString& lowerCasedName)
{
    return lowerCasedName.endsWith(QLatin1String("key")) || lowerCasedName.endsWith(QLatin1String("id"))
        || lowerCasedName.endsWith(QLatin1String("index"));
}
