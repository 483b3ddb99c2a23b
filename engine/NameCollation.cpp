#include "NameCollation.h"

#include <QCollator>
#include <QLocale>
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

bool hasSameNames(const std::vector<QString>& names)
{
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
