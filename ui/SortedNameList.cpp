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
    // Of the spellings the order puts in one place, the first added stays.
    const NameOrder order = orderOfNames(names_);
    QStringList sorted;
    sorted.reserve(names_.size());
    for (std::size_t i = 0; i < order.positions.size(); ++i) {
        if (order.startsRun[i])
            sorted << names_[order.positions[i]];
    }
    names_ = std::move(sorted);
}
