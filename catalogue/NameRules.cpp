/*
 * Folds, compares and hashes names by their ASCII letters alone, independent of locale. Equality
 * and hash both go through asciiLower, so names that compare equal hash alike under one seed, as a
 * hash table needs.
 */
#include "NameRules.h"

#include "engine/AsciiText.h"

#include <algorithm>
#include <cstdint>

QString lowerAscii(const QString& text)
{
    const auto isUpper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    // A name with nothing to change is shared, not copied.
    const auto first = std::find_if(text.begin(), text.end(), isUpper);
    if (first == text.end())
        return text;
    QString result = text;
    // The position is carried over as an offset because result.begin() detaches the shared copy,
    // and first points into text.
    for (auto c = result.begin() + (first - text.begin()); c != result.end(); ++c) {
        if (isUpper(*c))
            *c = QChar(c->unicode() + ('a' - 'A'));
    }
    return result;
}

bool equalIgnoringAsciiCase(QStringView a, QStringView b)
{
    // The sizes are compared first because std::equal reads as much of b as a is long.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
               return asciiLower(x.unicode()) == asciiLower(y.unicode());
           });
}

std::size_t hashIgnoringAsciiCase(QStringView text, std::size_t seed)
{
    // FNV-1a over the characters with ASCII letters in lower case.
    std::uint64_t hash = 14695981039346656037ULL ^ seed;
    for (const QChar c : text)
        hash = (hash ^ asciiLower(c.unicode())) * 1099511628211ULL;
    return std::size_t(hash);
}
