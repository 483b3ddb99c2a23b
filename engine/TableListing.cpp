#include "TableListing.h"

#include "FileNames.h"
#include "NameCollation.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

bool isTableFileName(const QString& name)
{
    return extensionView(name).compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isEngineLockFileName(const QString& fileName)
{
    return extensionView(fileName).compare(QLatin1String("lck"), Qt::CaseInsensitive) == 0
        || fileName.compare(QLatin1String("PDOXUSRS.NET"), Qt::CaseInsensitive) == 0;
}

std::vector<TableFiles> listTables(const std::vector<DirectoryEntry>& entries, std::vector<DirectoryEntry>* otherFiles)
{
    std::vector<const DirectoryEntry*> tableEntries;
    std::vector<QCollatorSortKey> keys;
    for (const DirectoryEntry& entry : entries) {
        if (isTableFileName(entry.name)) {
            tableEntries.push_back(&entry);
            keys.push_back(nameSortKey(entry.name));
        }
    }
    std::vector<std::size_t> order(tableEntries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<TableFiles> tables;
    tables.reserve(order.size());
    for (const std::size_t i : order)
        tables.push_back({*tableEntries[i], {}});

    // Views into the tables' names, which stay put while the lookups last.
    QHash<QStringView, std::size_t> byExactBase;
    QHash<QString, std::size_t> byLowerBase;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The first table of a base name keeps it.
        const QStringView base = baseNameView(tables[i].table.name);
        if (!byExactBase.contains(base))
            byExactBase.insert(base, i);
        const QString lowerBase = base.toString().toLower();
        if (!byLowerBase.contains(lowerBase))
            byLowerBase.insert(lowerBase, i);
    }
    for (const DirectoryEntry& entry : entries) {
        if (isTableFileName(entry.name))
            continue;
        std::size_t owner = 0;
        if (const auto exact = byExactBase.constFind(baseNameView(entry.name)); exact != byExactBase.cend()) {
            owner = *exact;
        } else if (const auto other = byLowerBase.constFind(lowerBaseNameOf(entry.name)); other != byLowerBase.cend()) {
            owner = *other;
        } else {
            if (otherFiles)
                otherFiles->push_back(entry);
            continue;
        }
        tables[owner].companions.push_back(entry);
    }
    return tables;
}
