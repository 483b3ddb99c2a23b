#include "TableLinks.h"

#include "engine/FileNames.h"
#include "engine/NameCollation.h"

#include <algorithm>

const TTable* findLinkedTable(const DatabaseModel& model, const QString& storedName)
{
    const QString wanted = baseNameOf(storedName);
    // The name as stored first: a folder may hold tables whose names differ
    // in letter case only.
    auto it = std::find_if(model.tables.begin(), model.tables.end(),
                           [&](const TTable& table) { return baseNameOf(table.TableName) == wanted; });
    if (it == model.tables.end())
        it = std::find_if(model.tables.begin(), model.tables.end(),
                          [&](const TTable& table) { return sameName(baseNameOf(table.TableName), wanted); });
    return it == model.tables.end() ? nullptr : &*it;
}

const TTable* LinkedTableCache::find(const QString& storedName)
{
    const auto known = found_.constFind(storedName);
    if (known != found_.constEnd())
        return *known;
    const TTable* table = findLinkedTable(model_, storedName);
    found_.insert(storedName, table);
    return table;
}

QStringList fieldNamesAt(const TTable& table, const std::vector<int>& positions)
{
    QStringList names;
    for (const int position : positions) {
        const bool present = position >= 1 && std::size_t(position) <= table.FieldDefs().size();
        names << (present ? table.FieldDefs()[std::size_t(position - 1)].Name : QStringLiteral("#%1").arg(position));
    }
    return names;
}
