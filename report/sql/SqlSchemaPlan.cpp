#include "SqlSchemaPlan.h"

#include "SqlIndexColumns.h"
#include "SqlNames.h"
#include "SqlTableOrder.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/FileNames.h"
#include "engine/PhysicalField.h"
#include "engine/ParallelWork.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace {

void noteName(SqlTable& plan, const QString& what, const QString& wanted, const SqlNameSpace::Name& given)
{
    if (!given.why.isEmpty())
        plan.notes << QStringLiteral("%1 \"%2\" is named \"%3\" here: %4").arg(what, wanted, given.name, given.why);
}

bool checksUsable(const Table& table)
{
    const ValidityChecks& validity = table.validity;
    return (validity.status == ValidityStatus::Current || validity.status == ValidityStatus::OldFormat)
        && validity.fields.size() == table.fields.size();
}

// systemColumns: the names the dialect keeps for itself in every table.
void planColumns(SqlTable& plan, const SqlDialect& dialect, const SqlNameSpace& systemColumns)
{
    const Table& table = *plan.table;
    const TFieldDefs& fields = table.fields;
    plan.types.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        plan.types.push_back(sqlColumnType(dialect, table.physicalFields[i].type, fields[i].Size));
    plan.columns.reserve(fields.size());
    // The engine makes a table's field names unique in any letter case,
    // which keeps them apart in either database: where the database takes
    // every one as it is, each is its column's name.
    if (std::all_of(fields.begin(), fields.end(),
                    [&](const TFieldDef& field) { return systemColumns.takesAsItIs(field.Name); })) {
        for (const TFieldDef& field : fields)
            plan.columns.push_back(field.Name);
        return;
    }
    SqlNameSpace columns(systemColumns, QStringLiteral("fields of ") + table.name);
    columns.expect(qsizetype(dialect.systemColumns.size() + fields.size()));
    for (const TFieldDef& field : fields) {
        const SqlNameSpace::Name name = columns.claim(field.Name);
        noteName(plan, QStringLiteral("field"), field.Name, name);
        plan.columns.push_back(name.name);
    }
}

// An index with its fields' positions (none where they are not fields of
// the table) and the name it asks for.
struct WantedIndex {
    const TIndexDef* definition = nullptr;
    std::optional<std::vector<int>> fields;
    QString name;
};

std::vector<WantedIndex> wantedIndexes(const SqlTable& plan)
{
    std::vector<WantedIndex> indexes;
    indexes.reserve(plan.table->indexes.size());
    for (const TIndexDef& index : plan.table->indexes) {
        WantedIndex& wanted = indexes.emplace_back();
        wanted.definition = &index;
        wanted.fields = indexFieldPositions(*plan.table, index);
        if (wanted.fields)
            wanted.name = plan.name + (isPrimaryIndex(index) ? QStringLiteral("_pkey") : QLatin1Char('_') + index.Name);
    }
    return indexes;
}

// Index names share one namespace with the tables in both databases.
void planIndexes(SqlTable& plan, const std::vector<WantedIndex>& indexes, SqlNameSpace& relations)
{
    for (const WantedIndex& wanted : indexes) {
        const TIndexDef& index = *wanted.definition;
        if (!wanted.fields) {
            plan.notes << QStringLiteral("index \"%1\" on \"%2\" is left out: those are not fields of the table")
                              .arg(indexListName(index), index.Fields);
            continue;
        }
        const SqlNameSpace::Name name = relations.claim(wanted.name);
        if (isPrimaryIndex(index)) {
            noteName(plan, QStringLiteral("the primary key"), wanted.name, name);
            plan.primaryKeyName = name.name;
            plan.primaryKey = *wanted.fields;
        } else {
            noteName(plan, QStringLiteral("index"), wanted.name, name);
            plan.indexes.push_back({name.name, &index, *wanted.fields});
        }
    }
}

bool inRange(const std::vector<int>& positions, const Table& table)
{
    return std::all_of(positions.begin(), positions.end(), [&](int position) {
        return position >= 1 && std::size_t(position) <= table.fields.size();
    });
}

bool sameSet(std::vector<int> a, std::vector<int> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Why the link cannot be a foreign key; empty when it can.
QString linkProblem(const MasterLink& link, const SqlTable& detail, const SqlTable* master)
{
    if (!master)
        return QStringLiteral("that table is not in this script");
    if (link.detailFields.empty() || link.detailFields.size() != link.masterFields.size()
        || !inRange(link.detailFields, *detail.table) || !inRange(link.masterFields, *master->table))
        return QStringLiteral("its fields do not match the fields of the tables");
    if (master->primaryKey.empty())
        return QStringLiteral("%1 has no primary key").arg(master->table->name);
    if (!sameSet(link.masterFields, master->primaryKey))
        return QStringLiteral("it does not refer to the whole primary key of %1").arg(master->table->name);
    for (std::size_t i = 0; i < link.detailFields.size(); ++i) {
        const SqlColumnType& from = detail.types[std::size_t(link.detailFields[i] - 1)];
        const SqlColumnType& to = master->types[std::size_t(link.masterFields[i] - 1)];
        if (!from.known || !to.known || from.kind != to.kind)
            return QStringLiteral("it joins fields of different kinds");
    }
    return {};
}

// A lookup as the link it becomes with --lookups-as-foreign-keys: the field
// refers to the lookup table's first field, which must be its whole key.
MasterLink lookupLink(const Table& table, std::size_t field, const TableLookup& lookup)
{
    return {table.fields[field].Name + QStringLiteral("_lookup"), lookup.table, {int(field) + 1}, {1}, {},
            UpdateRule::Prohibit};
}

// A link of a table with the plan of the table it names; nothing when the
// script does not hold that table.
struct Reference {
    MasterLink link;
    const SqlTable* master = nullptr;
};

// The references the table makes, its links and (with
// --lookups-as-foreign-keys) its lookups.
std::vector<Reference> referencesOf(const SqlSchema& schema, const SqlTable& plan, const DatabaseModel& model,
                                    const LinkedTables& linked, const SqlOptions& options)
{
    const Table& table = *plan.table;
    std::vector<MasterLink> links = table.validity.masters;
    if (options.lookupsAsForeignKeys && plan.checksUsable) {
        for (std::size_t i = 0; i < table.validity.fields.size(); ++i) {
            if (const auto& lookup = table.validity.fields[i].lookup)
                links.push_back(lookupLink(table, i, *lookup));
        }
    }
    std::vector<Reference> references;
    for (MasterLink& link : links) {
        const Table* master = linked.find(link.masterTable);
        references.push_back(
            {std::move(link), master ? &schema.tables[std::size_t(master - model.tables.data())] : nullptr});
    }
    return references;
}

void planForeignKeys(SqlTable& plan, const std::vector<Reference>& references, const SqlSchema& schema,
                     const SqlDialect& dialect, const SqlOptions& options)
{
    // Constraint names are unique per table, and handed out here only to
    // references; the primary key's is one of them.
    if (references.empty())
        return;
    const Table& table = *plan.table;
    SqlNameSpace constraints(dialect, options.lowerCaseNames, QStringLiteral("references of ") + table.name);
    if (!plan.primaryKeyName.isEmpty())
        constraints.claim(plan.primaryKeyName);
    if (dialect.namesSequencesAndChecks && plan.checksUsable) {
        for (std::size_t i = 0; i < plan.columns.size(); ++i) {
            const FieldChecks& checks = table.validity.fields[i];
            if (checks.minimum || checks.maximum)
                constraints.reserve(plan.name + QLatin1Char('_') + plan.columns[i] + QStringLiteral("_check"),
                                    dialect.title + QStringLiteral(" names the CHECK of \"%1\" so").arg(plan.columns[i]));
        }
    }
    for (const auto& [link, master] : references) {
        const QString problem = linkProblem(link, plan, master);
        if (!problem.isEmpty()) {
            plan.notes << QStringLiteral("reference \"%1\" from (%2) to %3 is left out: %4")
                              .arg(link.name, fieldNamesAt(table, link.detailFields).join(QStringLiteral(", ")),
                                   link.masterTable, problem);
            continue;
        }
        SqlForeignKey key{{}, std::size_t(master - schema.tables.data()), link.detailFields, link.masterFields,
                          link.update};
        if (!link.name.isEmpty()) {
            const SqlNameSpace::Name name = constraints.claim(link.name);
            noteName(plan, QStringLiteral("reference"), link.name, name);
            key.name = name.name;
        }
        plan.foreignKeys.push_back(std::move(key));
    }
}

// Plans every table on all cores, where each plan needs only its own table
// and what was planned before; what each raises, by table.
std::vector<std::exception_ptr> planEveryTable(SqlSchema& schema, const std::function<void(std::size_t)>& plan)
{
    std::vector<std::exception_ptr> raised(schema.tables.size());
    forEachOnAllCores(schema.tables.size(), [&](std::size_t i) {
        try {
            plan(i);
        } catch (...) {
            raised[i] = std::current_exception();
        }
    });
    return raised;
}

void raiseFirst(const std::vector<std::exception_ptr>& raised)
{
    for (const std::exception_ptr& error : raised) {
        if (error)
            std::rethrow_exception(error);
    }
}

// The sequences the database makes for identity columns, by the names their
// tables and fields ask for.
void reserveSequenceNames(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options,
                          SqlNameSpace& relations)
{
    for (const Table& table : model.tables) {
        for (std::size_t i = 0; i < table.physicalFields.size(); ++i) {
            if (table.physicalFields[i].type != FieldCode::AutoInc)
                continue;
            const QString owner = baseNameOf(table.name) + QLatin1Char('_') + table.fields[i].Name;
            relations.reserve((options.lowerCaseNames ? owner.toLower() : owner) + QStringLiteral("_seq"),
                              dialect.title + QStringLiteral(" names the sequence of the identity column \"%1\" so")
                                  .arg(table.fields[i].Name));
        }
    }
}

} // namespace

SqlSchema planSqlSchema(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options)
{
    SqlSchema schema;
    SqlNameSpace relations(dialect, options.lowerCaseNames, QStringLiteral("tables and indexes"));
    qsizetype relationCount = 0;
    for (const Table& table : model.tables)
        relationCount += 1 + qsizetype(table.indexes.size());
    relations.expect(relationCount);
    schema.tables.reserve(model.tables.size());
    if (dialect.namesSequencesAndChecks)
        reserveSequenceNames(model, dialect, options, relations);
    // Tables claim their names first, so that only an index ever gives way.
    for (const Table& table : model.tables) {
        SqlTable plan;
        plan.table = &table;
        const SqlNameSpace::Name name = relations.claim(baseNameOf(table.name));
        noteName(plan, QStringLiteral("table"), table.name, name);
        plan.name = name.name;
        plan.checksUsable = checksUsable(table);
        schema.tables.push_back(std::move(plan));
    }
    SqlNameSpace systemColumns(dialect, options.lowerCaseNames, {});
    for (const QString& system : dialect.systemColumns)
        systemColumns.reserve(system, dialect.title + QStringLiteral(" keeps the name for a system column"));
    // Each table names its columns in a namespace of its own; indexes share
    // one namespace with the tables, and claim their names in order. A
    // table's fault comes where it would one table after another.
    std::vector<std::vector<WantedIndex>> indexes(schema.tables.size());
    const std::vector<std::exception_ptr> columnFaults = planEveryTable(schema, [&](std::size_t i) {
        planColumns(schema.tables[i], dialect, systemColumns);
        indexes[i] = wantedIndexes(schema.tables[i]);
    });
    for (std::size_t i = 0; i < schema.tables.size(); ++i) {
        if (columnFaults[i])
            std::rethrow_exception(columnFaults[i]);
        planIndexes(schema.tables[i], indexes[i], relations);
    }
    const LinkedTables linked(model);
    std::vector<std::vector<Reference>> references;
    references.reserve(schema.tables.size());
    for (const SqlTable& plan : schema.tables)
        references.push_back(referencesOf(schema, plan, model, linked, options));
    raiseFirst(planEveryTable(schema, [&](std::size_t i) {
        planForeignKeys(schema.tables[i], references[i], schema, dialect, options);
    }));
    std::vector<std::vector<std::size_t>> mastersOf;
    mastersOf.reserve(schema.tables.size());
    for (const SqlTable& plan : schema.tables) {
        std::vector<std::size_t> masters;
        for (const SqlForeignKey& key : plan.foreignKeys)
            masters.push_back(key.master);
        mastersOf.push_back(std::move(masters));
    }
    schema.creationOrder = creationOrder(mastersOf);
    return schema;
}
