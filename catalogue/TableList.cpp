#include "TableList.h"

#include "engine/NameCollation.h"

#include <algorithm>

namespace {

template <typename Definitions>
auto findByName(const Definitions& definitions, const QString& name) -> decltype(&definitions.front())
{
    const auto it = std::find_if(definitions.begin(), definitions.end(),
                                 [&](const auto& definition) { return sameName(definition.Name, name); });
    return it == definitions.end() ? nullptr : &*it;
}

} // namespace

void TableList::append(const QString& name, std::unique_ptr<TTable> table)
{
    entries_.push_back({name, std::move(table)});
}

QStringList TableList::names() const
{
    QStringList result;
    result.reserve(qsizetype(entries_.size()));
    for (const Entry& entry : entries_)
        result.append(entry.name);
    return result;
}

const TTable* TableList::find(const QString& name) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return sameName(entry.name, name); });
    return it == entries_.end() ? nullptr : it->table.get();
}

QStringList TableList::namesWhere(const std::function<bool(const TTable&)>& test) const
{
    QStringList result;
    for (const Entry& entry : entries_) {
        if (test(*entry.table))
            result.append(entry.name);
    }
    return result;
}

const TFieldDef* findFieldDef(const TFieldDefs& fields, const QString& name)
{
    return findByName(fields, name);
}

const TIndexDef* findIndexDef(const TIndexDefs& indexes, const QString& name)
{
    return findByName(indexes, name);
}
