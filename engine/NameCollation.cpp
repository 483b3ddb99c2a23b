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

bool allPrintableAscii(const std::vector<QString>& names)
{
    return std::all_of(names.begin(), names.end(), [](const QString& name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    });
}

bool hasAsciiRepeats(const std::vector<QString>& printableAsciiNames)
{
    std::vector<const QString*> sorted;
    sorted.reserve(printableAsciiNames.size());
    for (const QString& name : printableAsciiNames)
        sorted.push_back(&name);
    const auto order = [](const QString* a, const QString* b) { return a->compare(*b, Qt::CaseInsensitive) < 0; };
    std::sort(sorted.begin(), sorted.end(), order);
    return std::adjacent_find(sorted.begin(), sorted.end(), [](const QString* a, const QString* b) {
               return a->compare(*b, Qt::CaseInsensitive) == 0;
           }) != sorted.end();
}

bool NameSet::insert(const QString& name)
{
    if (name.isEmpty()) {
        const bool added = !hasEmpty_;
        hasEmpty_ = true;
        return added;
    }
    if (asciiOnly_) {
        const QString lower = name.toLower();
        if (lowered_.contains(lower))
            return false;
        lowered_.insert(lower);
        return true;
    }
    return keys_.insert(nameCollator().sortKey(name)).second;
}
