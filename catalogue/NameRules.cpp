#include "NameRules.h"

#include <algorithm>

QString lowerAscii(const QString& text)
{
    const auto isUpper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    // A name with nothing to change is shared, not copied.
    const auto first = std::find_if(text.begin(), text.end(), isUpper);
    if (first == text.end())
        return text;
    QString result = text;
    for (auto c = result.begin() + (first - text.begin()); c != result.end(); ++c) {
        if (isUpper(*c))
            *c = QChar(c->unicode() + ('a' - 'A'));
    }
    return result;
}
