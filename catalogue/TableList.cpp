/*
 * Finds tables and definitions by going through them in order and comparing names with sameName.
 * The first match wins, and a miss gives a null pointer.
 */
#include "TableList.h"

#include "engine/NameCollation.h"

#include <algorithm>

namespace {

// One search for field and index definitions alike. front() appears only inside decltype and is
// never run, so an empty container is no problem.
template <typename Definitions>
auto findByName(const Definitions& definitions, const QString& name) -> decltype(&definitions.front())
{
    const auto it = std::find_if(definitions.begin(), definitions.end(),
                                 [&](const auto& definition) { return sameName(definition.Name, name); });
    // Points into the container, so the result must not be kept past a change to it.
    return it == definitions.end() ? nullptr : &*it;
}

} // namespace

QStringList TableList::names() const
{
    QStringList result;
    result.reserve(qsizetype(tables_.size()));
    for (const TTable& table : tables_)
        result.append(table.TableName);
    return result;
}

const TTable* TableList::find(const QString& name) const
{
    const auto it = std::find_if(tables_.begin(), tables_.end(),
                                 [&](const TTable& table) { return sameName(table.TableName, name); });
    return it == tables_.end() ? nullptr : &*it;
}

QStringList TableList::namesWhere(const std::function<bool(const TTable&)>& test) const
{
    QStringList result;
    for (const TTable& table : tables_) {
        // Runs once for each table, in list order.
        if (test(table))
            result.append(table.TableName);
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
