#include "TableList.h"

#include "engine/NameCollation.h"

#include <algorithm>

namespace {

// The first item named exactly so; failing that, the first whose name is
// the same name without regard to case. Two tables (or fields) whose names
// differ only in letter case are two things, each found by its own name.
template <typename Items, typename NameOf>
auto findByName(const Items& items, const QString& name, NameOf nameOf) -> decltype(&items.front())
{
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return nameOf(item) == name; });
    if (it == items.end())
        it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return sameName(nameOf(item), name); });
    return it == items.end() ? nullptr : &*it;
}

template <typename Definitions>
auto findDefinition(const Definitions& definitions, const QString& name) -> decltype(&definitions.front())
{
    return findByName(definitions, name, [](const auto& definition) -> const QString& { return definition.Name; });
}

} // namespace

QStringList TableList::names() const
{
    QStringList result;
    result.reserve(qsizetype(tables_.size()));
    for (const Table& table : tables_)
        result.append(table.name);
    return result;
}

const Table* TableList::find(const QString& name) const
{
    return findByName(tables_, name, [](const Table& table) -> const QString& { return table.name; });
}

QStringList TableList::namesWhere(const std::function<bool(const Table&)>& test) const
{
    QStringList result;
    for (const Table& table : tables_) {
        if (test(table))
            result.append(table.name);
    }
    return result;
}

const TFieldDef* findFieldDef(const TFieldDefs& fields, const QString& name)
{
    return findDefinition(fields, name);
}

const TIndexDef* findIndexDef(const TIndexDefs& indexes, const QString& name)
{
    return findDefinition(indexes, name);
}
