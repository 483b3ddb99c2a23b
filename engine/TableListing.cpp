#include "TableListing.h"

#include "FileNames.h"
#include "NameCollation.h"

#include <QHash>
#include <algorithm>

namespace {

bool isTableFileName(const QString& name)
{
    return extensionOf(name).compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isEngineLockFileName(const QString& fileName)
{
    return extensionOf(fileName).compare(QLatin1String("lck"), Qt::CaseInsensitive) == 0
        || fileName.compare(QLatin1String("PDOXUSRS.NET"), Qt::CaseInsensitive) == 0;
}

std::vector<TableFiles> listTables(const std::vector<DirectoryEntry>& entries, std::vector<DirectoryEntry>* otherFiles)
{
    std::vector<TableFiles> tables;
    for (const DirectoryEntry& entry : entries) {
        if (isTableFileName(entry.name))
            tables.push_back({entry, {}});
    }
    std::stable_sort(tables.begin(), tables.end(), [](const TableFiles& a, const TableFiles& b) {
        return compareNames(a.table.name, b.table.name) < 0;
    });

    QHash<QString, std::size_t> byExactBase, byLowerBase;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The first table of a base name keeps it.
        const QString base = baseNameOf(tables[i].table.name);
        if (!byExactBase.contains(base))
            byExactBase.insert(base, i);
        if (!byLowerBase.contains(base.toLower()))
            byLowerBase.insert(base.toLower(), i);
    }
    for (const DirectoryEntry& entry : entries) {
        if (isTableFileName(entry.name))
            continue;
        auto owner = byExactBase.constFind(baseNameOf(entry.name));
        if (owner == byExactBase.cend()) {
            owner = byLowerBase.constFind(lowerBaseNameOf(entry.name));
            if (owner == byLowerBase.cend()) {
                if (otherFiles)
                    otherFiles->push_back(entry);
                continue;
            }
        }
        tables[*owner].companions.push_back(entry);
    }
    return tables;
}
