/*
 * Sorts a directory's entries into tables and the files that go with them. The `.db` entries are
 * picked out and sorted first, because that order decides which table owns a base name shared in
 * several letter cases. Each remaining entry is then looked up by base name, exact spelling before
 * lowercase, and lands with its table or in the caller's leftover list.
 */
#include "TableListing.h"

#include "FileNames.h"
#include "NameCollation.h"

#include <QHash>
#include <algorithm>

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
    QStringList tableNames;
    for (const DirectoryEntry& entry : entries) {
        if (isTableFileName(entry.name)) {
            tableEntries.push_back(&entry);
            tableNames << entry.name;
        }
    }
    std::vector<TableFiles> tables;
    tables.reserve(tableEntries.size());
    // The positions index tableNames, which was filled in step with tableEntries, so one index
    // serves both.
    for (const qsizetype i : orderOfNames(tableNames).positions)
        tables.push_back({*tableEntries[std::size_t(i)], {}});

    // Views into the tables' names, which stay put while the lookups last.
    QHash<QStringView, std::size_t> byExactBase;
    QHash<QString, std::size_t> byLowerBase;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The first table of a base name keeps it.
        const QStringView base = baseNameView(tables[i].table.name);
        if (!byExactBase.contains(base))
            byExactBase.insert(base, i);
        // With Orders.db sorted before ORDERS.db, "orders" stays with the former: ORDERS.px still
        // finds its exact table, while orders.px goes to Orders.db.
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
            // Appended without clearing, so what the caller's list already holds stays.
            if (otherFiles)
                otherFiles->push_back(entry);
            continue;
        }
        tables[owner].companions.push_back(entry);
    }
    return tables;
}
