#include "TableDiagram.h"

#include "JsonValues.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "catalogue/TableLinks.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

QStringList primaryKeyFields(const Table& table)
{
    for (const TIndexDef& index : table.indexes) {
        if (isPrimaryIndex(index))
            return SplitIndexFields(index.Fields);
    }
    return {};
}

// A name a link stores for a table the model does not hold, in the form that
// makes two spellings of one table one box.
QString missingTableKey(const QString& storedName)
{
    QString key = lowerAscii(storedName);
    if (key.endsWith(QLatin1String(".db")))
        key.chop(3);
    return key;
}

class DiagramBuilder {
public:
    explicit DiagramBuilder(const DatabaseModel& model) : model_(model), linked_(model)
    {
        for (std::size_t i = 0; i < model.tables.size(); ++i)
            tables_.push_back({model.tables[i].name, i, primaryKeyFields(model.tables[i])});
    }

    // The box of a table a link names.
    std::size_t tableNamed(const QString& storedName)
    {
        if (const Table* table = linked_.find(storedName))
            return std::size_t(table - model_.tables.data());
        const QString key = missingTableKey(storedName);
        const auto known = missing_.constFind(key);
        if (known != missing_.constEnd())
            return *known;
        tables_.push_back({storedName, std::nullopt, {}});
        missing_.insert(key, tables_.size() - 1);
        return tables_.size() - 1;
    }

    void addLinksOf(std::size_t position)
    {
        const Table& table = model_.tables[position];
        for (const MasterLink& link : table.validity.masters) {
            const std::size_t master = tableNamed(link.masterTable);
            const Table* masterTable = tables_[master].modelTable ? &model_.tables[*tables_[master].modelTable] : nullptr;
            links_.push_back({DiagramLink::Kind::Integrity, position, master, link.name, updateRuleName(link.update),
                              fieldNamesAt(table, link.detailFields),
                              masterTable ? fieldNamesAt(*masterTable, link.masterFields) : QStringList()});
        }
        for (const DetailLink& link : table.validity.details) {
            if (linked_.find(link.detailTable))
                continue; // drawn from the detail's own record
            QStringList positions;
            for (const int field : link.detailFields)
                positions << QStringLiteral("#%1").arg(field);
            links_.push_back({DiagramLink::Kind::Integrity, tableNamed(link.detailTable), position, link.name,
                              QString(), positions, fieldNamesAt(table, table.validity.masterKey)});
        }
        for (std::size_t i = 0; i < table.validity.fields.size() && i < table.fields.size(); ++i) {
            const auto& lookup = table.validity.fields[i].lookup;
            if (!lookup)
                continue;
            const std::size_t target = tableNamed(lookup->table);
            const auto& targetTable = tables_[target].modelTable;
            QStringList firstField;
            if (targetTable && !model_.tables[*targetTable].fields.empty())
                firstField << model_.tables[*targetTable].fields.front().Name;
            const QString& field = table.fields[i].Name;
            links_.push_back({DiagramLink::Kind::Lookup, position, target, field, QString(), {field}, firstField});
        }
    }

    TableDiagram diagram()
    {
        std::vector<std::size_t> parent(tables_.size());
        std::iota(parent.begin(), parent.end(), std::size_t(0));
        const auto root = [&](std::size_t node) {
            while (parent[node] != node)
                node = parent[node] = parent[parent[node]];
            return node;
        };
        std::vector<bool> linked(tables_.size(), false);
        for (const DiagramLink& link : links_) {
            parent[root(link.from)] = root(link.to);
            linked[link.from] = linked[link.to] = true;
        }
        TableDiagram diagram;
        std::unordered_map<std::size_t, std::size_t> groupOfRoot;
        std::vector<std::size_t> placeInGroup(tables_.size());
        for (std::size_t node = 0; node < tables_.size(); ++node) {
            if (!linked[node]) {
                diagram.unlinkedTables.push_back(*tables_[node].modelTable);
                continue;
            }
            const std::size_t group = groupOfRoot.try_emplace(root(node), diagram.groups.size()).first->second;
            if (group == diagram.groups.size())
                diagram.groups.emplace_back();
            placeInGroup[node] = diagram.groups[group].tables.size();
            diagram.groups[group].tables.push_back(std::move(tables_[node]));
        }
        for (DiagramLink& link : links_) {
            DiagramGroup& group = diagram.groups[groupOfRoot.at(root(link.from))];
            link.from = placeInGroup[link.from];
            link.to = placeInGroup[link.to];
            group.links.push_back(std::move(link));
        }
        std::stable_sort(diagram.groups.begin(), diagram.groups.end(),
                         [](const DiagramGroup& a, const DiagramGroup& b) { return a.tables.size() > b.tables.size(); });
        return diagram;
    }

private:
    const DatabaseModel& model_;
    LinkedTables linked_;
    std::vector<DiagramTable> tables_; // the model's tables first, in their order
    QHash<QString, std::size_t> missing_;
    std::vector<DiagramLink> links_;
};

} // namespace

TableDiagram tableDiagram(const DatabaseModel& model)
{
    DiagramBuilder builder(model);
    for (std::size_t i = 0; i < model.tables.size(); ++i)
        builder.addLinksOf(i);
    return builder.diagram();
}
