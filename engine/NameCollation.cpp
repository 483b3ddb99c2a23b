#include "NameCollation.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {

const QCollator& nameCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int compareNames(const QString& a, const QString& b)
{
    return nameCollator().compare(a, b);
}

bool sameName(const QString& a, const QString& b)
{
    if (a.size() == b.size() && a == b)
        return true;
    // The empty name is the same only as the empty name, even where the
    // collation would ignore every character of the other.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return compareNames(a, b) == 0;
}

namespace {

// Printable ASCII has no characters the collation ignores, so there two names
// are the same exactly when they match ignoring ASCII letter case.
bool allPrintableAscii(const std::vector<QString>& names)
{
    return std::all_of(names.begin(), names.end(), [](const QString& name) {
        return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7F;
        });
    });
}

bool hasAsciiCaseDuplicates(const std::vector<QString>& names)
{
    QSet<QString> seen;
    seen.reserve(qsizetype(names.size()));
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (seen.contains(lower))
            return true;
        seen.insert(lower);
    }
    return false;
}

} // namespace

bool hasSameNames(const std::vector<QString>& names)
{
    if (allPrintableAscii(names))
        return hasAsciiCaseDuplicates(names);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString& name : names) {
        if (name.isEmpty())
            return true; // let the caller decide by comparing pairs
        keys.push_back(nameCollator().sortKey(name));
    }
    std::sort(keys.begin(), keys.end(), [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
    return std::adjacent_find(keys.begin(), keys.end(), [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
               return a.compare(b) == 0;
           }) != keys.end();
}
