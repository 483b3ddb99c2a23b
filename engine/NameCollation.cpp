#include "NameCollation.h"

#include <QCollator>
#include <QLocale>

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
    return compareNames(a, b) == 0;
}
