/*
 * Turns the links recorded in each table's validity data into groups of connected tables, and cuts
 * large groups into parts for drawing. tableDiagram has a DiagramBuilder collect boxes and links
 * table by table, both under positions that count over the whole database; a link to a table the
 * model lacks adds a box for it. With every link known, diagram() joins linked boxes by
 * union-find, moves them into their groups and rewrites the links' ends as positions within the
 * group. divide relies on those group positions, so it runs last.
 */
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
    // A table without a primary index gets a box with no key fields.
    return {};
}

// A name a link stores for a table the model does not hold, in the form that
// makes two spellings of one table one box.
QString missingTableKey(const QString& storedName)
{
    // Lower case comes first, so that the extension is found in any letter case: "Orders.DB" and
    // "orders" both give "orders".
    QString key = lowerAscii(storedName);
    if (key.endsWith(QLatin1String(".db")))
        key.chop(3);
    return key;
}

// The tables of a connected group in the order of a walk through its links
// from its most linked table, so that tables linked to each other come
// close together.
std::vector<std::size_t> walkOrder(const DiagramGroup& group)
{
    std::vector<std::vector<std::size_t>> neighbours(group.tables.size());
    for (const DiagramLink& link : group.links) {
        neighbours[link.from].push_back(link.to);
        neighbours[link.to].push_back(link.from);
    }
    // Of equally linked tables the first wins, which keeps the order the same from run to run. A
    // group has at least one table, so there is an element to point at.
    const auto mostLinked = std::max_element(neighbours.begin(), neighbours.end(),
                                             [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<std::size_t> order{std::size_t(mostLinked - neighbours.begin())};
    std::vector<bool> reached(group.tables.size(), false);
    reached[order.front()] = true;
    // order is both the result and the queue of a breadth-first walk: it grows while next moves
    // through it. As the group is connected, the walk ends with every table in it exactly once.
    for (std::size_t next = 0; next < order.size(); ++next) {
        for (const std::size_t neighbour : neighbours[order[next]]) {
            if (!reached[neighbour]) {
                reached[neighbour] = true;
                order.push_back(neighbour);
            }
        }
    }
    return order;
}

// Gives a group its parts: one, or for more than kPartTables tables one for
// every kPartTables begun, each of tables that follow one another in a walk.
void divide(DiagramGroup& group)
{
    // Rounds up: 150 tables make (150 + 149) / 150 = 1 part, 151 make 2.
    const std::size_t count = (group.tables.size() + kPartTables - 1) / kPartTables;
    group.partOf.assign(group.tables.size(), 0);
    if (count == 1) {
        group.parts = {wholeGroup(group)};
        return;
    }
    // Parts even in what dot has to lay out: a table, and the links drawn
    // with it (those it starts).
    std::vector<std::size_t> weight(group.tables.size(), 1);
    for (const DiagramLink& link : group.links)
        ++weight[link.from];
    // Equals the sum of all weights, since each link adds one to the table it starts from.
    const std::size_t total = group.tables.size() + group.links.size();
    std::size_t before = 0; // the weight of the tables before in the walk
    for (const std::size_t table : walkOrder(group)) {
        // The middle of a table's weight picks its part. With 300 tables and 300 links, total is
        // 600 and count 2: a table of weight 21 with 295 before it gets (295 + 10) * 2 / 600 = 1,
        // the second part, though it begins in the first half. The result never falls along the
        // walk, so each part is one stretch of it.
        group.partOf[table] = std::min(count - 1, (before + weight[table] / 2) * count / total);
        before += weight[table];
    }
    group.parts.assign(count, {});
    for (std::size_t table = 0; table < group.tables.size(); ++table)
        group.parts[group.partOf[table]].tables.push_back(table);
    // Fixed before any table of another part is appended below; from here on it marks where those
    // begin.
    for (DiagramPart& part : group.parts)
        part.ownTables = part.tables.size();
    for (std::size_t i = 0; i < group.links.size(); ++i) {
        const DiagramLink& link = group.links[i];
        DiagramPart& part = group.parts[group.partOf[link.from]];
        part.links.push_back(i);
        // Found anew for each link, because push_back can move the elements. The search from here
        // keeps a table that several links reach from being drawn again more than once.
        const auto again = part.tables.begin() + qsizetype(part.ownTables);
        if (group.partOf[link.to] != group.partOf[link.from]
            && std::find(again, part.tables.end(), link.to) == part.tables.end())
            part.tables.push_back(link.to);
    }
}

class DiagramBuilder {
public:
    explicit DiagramBuilder(const DatabaseModel& model) : model_(model), linked_(model)
    {
        // The model's tables take the first places, so a position in model.tables is also the
        // position of its box. tableNamed and addLinksOf count on that.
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
        // The box keeps the spelling of the link that named it first; later spellings with the
        // same key find this box through missing_.
        tables_.push_back({storedName, std::nullopt, {}});
        missing_.insert(key, tables_.size() - 1);
        return tables_.size() - 1;
    }

    void addLinksOf(std::size_t position)
    {
        const Table& table = model_.tables[position];
        for (const MasterLink& link : table.validity.masters) {
            const std::size_t master = tableNamed(link.masterTable);
            const Table* masterTable = tables_[master].modelTable ? &model_.tables[*tables_[master].modelTable]
                                                                  : nullptr;
            links_.push_back({DiagramLink::Kind::Integrity, position, master, link.name, updateRuleName(link.update),
                              fieldNamesAt(table, link.detailFields),
                              masterTable ? fieldNamesAt(*masterTable, link.masterFields) : QStringList()});
        }
        for (const DetailLink& link : table.validity.details) {
            if (linked_.find(link.detailTable))
                continue; // drawn from the detail's own record
            // Without the detail table its field names are unknown, so the numbers stand in for
            // them: field 3 is shown as #3.
            QStringList positions;
            for (const int field : link.detailFields)
                positions << QStringLiteral("#%1").arg(field);
            links_.push_back({DiagramLink::Kind::Integrity, tableNamed(link.detailTable), position, link.name,
                              QString(), positions, fieldNamesAt(table, table.validity.masterKey)});
        }
        // The two lists are matched by position, and the shorter one ends the loop.
        for (std::size_t i = 0; i < table.validity.fields.size() && i < table.fields.size(); ++i) {
            const auto& lookup = table.validity.fields[i].lookup;
            if (!lookup)
                continue;
            const std::size_t target = tableNamed(lookup->table);
            // Taken only after tableNamed, which may add to tables_ and so move the elements a
            // reference points to.
            const auto& targetTable = tables_[target].modelTable;
            QStringList firstField;
            if (targetTable && !model_.tables[*targetTable].fields.empty())
                firstField << model_.tables[*targetTable].fields.front().Name;
            const QString& field = table.fields[i].Name;
            links_.push_back({DiagramLink::Kind::Lookup, position, target, field, QString(), {field}, firstField});
        }
    }

    // Moves the boxes and links out of the builder, so it can be called only once, after the last
    // addLinksOf.
    TableDiagram diagram()
    {
        std::vector<std::size_t> parent(tables_.size());
        std::iota(parent.begin(), parent.end(), std::size_t(0));
        const auto root = [&](std::size_t node) {
            // Each step also points the node at its grandparent, which shortens the path for later
            // lookups.
            while (parent[node] != node)
                node = parent[node] = parent[parent[node]];
            return node;
        };
        std::vector<bool> linked(tables_.size(), false);
        for (const DiagramLink& link : links_) {
            parent[root(link.from)] = root(link.to);
            // A table that links only to itself counts as linked too, and becomes a group of one.
            linked[link.from] = linked[link.to] = true;
        }
        TableDiagram diagram;
        std::unordered_map<std::size_t, std::size_t> groupOfRoot;
        std::vector<std::size_t> placeInGroup(tables_.size());
        for (std::size_t node = 0; node < tables_.size(); ++node) {
            if (!linked[node]) {
                // modelTable is set here: a box without one is made only for a link, and so is
                // always linked.
                diagram.unlinkedTables.push_back(*tables_[node].modelTable);
                continue;
            }
            // A root seen for the first time gets the number of the group about to be added, which
            // is how the next line knows to add it.
            const std::size_t group = groupOfRoot.try_emplace(root(node), diagram.groups.size()).first->second;
            if (group == diagram.groups.size())
                diagram.groups.emplace_back();
            placeInGroup[node] = diagram.groups[group].tables.size();
            diagram.groups[group].tables.push_back(std::move(tables_[node]));
        }
        for (DiagramLink& link : links_) {
            // The group has to be looked up before link.from is overwritten, as root() takes
            // positions over the whole database.
            DiagramGroup& group = diagram.groups[groupOfRoot.at(root(link.from))];
            link.from = placeInGroup[link.from];
            link.to = placeInGroup[link.to];
            group.links.push_back(std::move(link));
        }
        // Sorting makes the numbers in groupOfRoot stale, so the links are handed out before it.
        // Groups of equal size stay in the order of their first tables in the model.
        std::stable_sort(
            diagram.groups.begin(), diagram.groups.end(),
            [](const DiagramGroup& a, const DiagramGroup& b) { return a.tables.size() > b.tables.size(); });
        for (DiagramGroup& group : diagram.groups)
            divide(group);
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

DiagramPart wholeGroup(const DiagramGroup& group)
{
    DiagramPart whole;
    whole.tables.resize(group.tables.size());
    std::iota(whole.tables.begin(), whole.tables.end(), std::size_t(0));
    whole.ownTables = group.tables.size();
    whole.links.resize(group.links.size());
    std::iota(whole.links.begin(), whole.links.end(), std::size_t(0));
    return whole;
}

TableDiagram tableDiagram(const DatabaseModel& model)
{
    DiagramBuilder builder(model);
    for (std::size_t i = 0; i < model.tables.size(); ++i)
        builder.addLinksOf(i);
    return builder.diagram();
}
