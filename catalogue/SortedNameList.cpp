/*
 * Builds a list of names in collation order in which names that compare equal appear once.
 */
#include "SortedNameList.h"

#include "engine/NameCollation.h"

#include <QSet>
#include <algorithm>

SortedNameList::SortedNameList(const QStringList& namesInAddingOrder)
{
    // Exact repeats go first, cheaply; the costly locale-aware comparison then
    // only sees distinct spellings.
    QSet<QString> seen;
    for (const QString& name : namesInAddingOrder) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names_.append(name);
        }
    }
    const auto before = [](const QString& a, const QString& b) { return compareNames(a, b) < 0; };
    // Stable, so that among names comparing equal the spelling added first stays in front and is
    // the one std::unique keeps.
    std::stable_sort(names_.begin(), names_.end(), before);
    const auto equal = [](const QString& a, const QString& b) { return compareNames(a, b) == 0; };
    names_.erase(std::unique(names_.begin(), names_.end(), equal), names_.end());
}
