#include "SqlSchemaPlan.h"

#include "SqlIndexColumns.h"
#include "SqlNames.h"
#include "SqlTableOrder.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/FileNames.h"
#include "engine/ParallelWork.h"
#include "engine/PhysicalField.h"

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
// the table), the name it asks for and the first choice for that name.
struct WantedIndex {
    const TIndexDef* definition = nullptr;
    bool primary = false;
    std::optional<std::vector<int>> fields;
    QString name;
    SqlNameSpace::Name firstChoice;
};

// The indexes the table asks for, named after the table, with room made in
// the plan for its secondary ones.
std::vector<WantedIndex> wantedIndexes(SqlTable& plan, const QString& tableName, const SqlNameSpace& relations)
{
    std::vector<WantedIndex> indexes;
    indexes.reserve(plan.table->indexes.size());
    std::size_t secondary = 0;
    for (const TIndexDef& index : plan.table->indexes) {
        WantedIndex& wanted = indexes.emplace_back();
        wanted.definition = &index;
        wanted.primary = isPrimaryIndex(index);
        wanted.fields = indexFieldPositions(*plan.table, index);
        if (!wanted.fields)
            continue;
        wanted.name = tableName + (wanted.primary ? QStringLiteral("_pkey") : QLatin1Char('_') + index.Name);
        wanted.firstChoice = relations.firstChoice(wanted.name);
        secondary += wanted.primary ? 0 : 1;
    }
    plan.indexes.reserve(secondary);
    return indexes;
}

// Index names share one namespace with the tables in both databases, which
// nameOf hands out.
void planIndexes(SqlTable& plan, std::vector<WantedIndex>&& indexes,
                 const std::function<SqlNameSpace::Name(const WantedIndex&)>& nameOf)
{
    for (WantedIndex& wanted : indexes) {
        const TIndexDef& index = *wanted.definition;
        if (!wanted.fields) {
            plan.notes << QStringLiteral("index \"%1\" on \"%2\" is left out: those are not fields of the table")
                              .arg(indexListName(index), index.Fields);
            continue;
        }
        const SqlNameSpace::Name name = nameOf(wanted);
        if (wanted.primary) {
            noteName(plan, QStringLiteral("the primary key"), wanted.name, name);
            plan.primaryKeyName = name.name;
            plan.primaryKey = std::move(*wanted.fields);
        } else {
            noteName(plan, QStringLiteral("index"), wanted.name, name);
            plan.indexes.push_back({name.name, &index, std::move(*wanted.fields)});
        }
    }
}

bool inRange(const std::vector<int>& positions, const Table& table)
{
    return std::all_of(positions.begin(), positions.end(),
                       [&](int position) { return position >= 1 && std::size_t(position) <= table.fields.size(); });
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
    return {table.fields[field].Name + QStringLiteral("_lookup"),
            lookup.table,
            {int(field) + 1},
            {1},
            {},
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
                                    dialect.title
                                        + QStringLiteral(" names the CHECK of \"%1\" so").arg(plan.columns[i]));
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
        SqlForeignKey key{
            {}, std::size_t(master - schema.tables.data()), link.detailFields, link.masterFields, link.update};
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

// A name kept from being handed out, and whose it is.
struct Reservation {
    QString name;
    QString why;
};

// The sequences the database makes for the table's identity columns, by the
// names their table and fields ask for.
std::vector<Reservation> sequenceNames(const Table& table, const SqlDialect& dialect, const SqlOptions& options)
{
    std::vector<Reservation> names;
    for (std::size_t i = 0; i < table.physicalFields.size(); ++i) {
        if (table.physicalFields[i].type != FieldCode::AutoInc)
            continue;
        const QString owner = baseNameOf(table.name) + QLatin1Char('_') + table.fields[i].Name;
        names.push_back(
            {(options.lowerCaseNames ? owner.toLower() : owner) + QStringLiteral("_seq"),
             dialect.title
                 + QStringLiteral(" names the sequence of the identity column \"%1\" so").arg(table.fields[i].Name)});
    }
    return names;
}

// What a table asks of the namespace of tables and indexes: names for the
// sequences of its identity columns, for itself (as its file is named, and
// the first choice for that) and for its indexes.
struct WantedNames {
    std::vector<Reservation> sequences;
    QString table;
    SqlNameSpace::Name tableFirstChoice;
    std::vector<WantedIndex> indexes;
};

// Every name the tables ask of the namespace of tables and indexes, each as
// it would first be chosen.
std::vector<QStringView> firstChoices(const std::vector<WantedNames>& wanted)
{
    std::vector<QStringView> names;
    for (const WantedNames& table : wanted) {
        for (const Reservation& sequence : table.sequences)
            names.push_back(sequence.name);
        names.push_back(table.tableFirstChoice.name);
        for (const WantedIndex& index : table.indexes) {
            if (index.fields)
                names.push_back(index.firstChoice.name);
        }
    }
    return names;
}

} // namespace

SqlSchema planSqlSchema(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options)
{
    // What each table needs of its own is worked out on all cores. The names
    // that share one namespace (tables, indexes, sequences) are each taken as
    // first chosen where no two of them are alike, as in most databases;
    // else they are claimed one by one in order, on this thread. A table's
    // fault comes where it would one table after another.
    SqlSchema schema;
    schema.tables.resize(model.tables.size());
    SqlNameSpace relations(dialect, options.lowerCaseNames, QStringLiteral("tables and indexes"));
    std::vector<WantedNames> wanted(model.tables.size());
    raiseFirst(planEveryTable(schema, [&](std::size_t i) {
        SqlTable& plan = schema.tables[i];
        plan.table = &model.tables[i];
        plan.checksUsable = checksUsable(*plan.table);
        WantedNames& names = wanted[i];
        if (dialect.namesSequencesAndChecks)
            names.sequences = sequenceNames(*plan.table, dialect, options);
        names.table = baseNameOf(plan.table->name);
        names.tableFirstChoice = relations.firstChoice(names.table);
        names.indexes = wantedIndexes(plan, names.tableFirstChoice.name, relations);
    }));
    const bool claimInOrder = !relations.allFree(firstChoices(wanted));
    if (claimInOrder) {
        qsizetype relationCount = 0;
        for (const WantedNames& names : wanted)
            relationCount += qsizetype(names.sequences.size() + 1 + names.indexes.size());
        relations.expect(relationCount);
        for (const WantedNames& names : wanted) {
            for (const Reservation& sequence : names.sequences)
                relations.reserve(sequence.name, sequence.why);
        }
        // Tables claim their names first, so that only an index ever gives way.
        for (std::size_t i = 0; i < schema.tables.size(); ++i) {
            SqlTable& plan = schema.tables[i];
            const SqlNameSpace::Name name = relations.claim(wanted[i].table);
            noteName(plan, QStringLiteral("table"), plan.table->name, name);
            plan.name = name.name;
        }
    }
    SqlNameSpace systemColumns(dialect, options.lowerCaseNames, {});
    for (const QString& system : dialect.systemColumns)
        systemColumns.reserve(system, dialect.title + QStringLiteral(" keeps the name for a system column"));
    // Each table names its columns in a namespace of its own.
    const auto firstChoiceOf = [](const WantedIndex& index) { return index.firstChoice; };
    const std::vector<std::exception_ptr> columnFaults = planEveryTable(schema, [&](std::size_t i) {
        SqlTable& plan = schema.tables[i];
        if (!claimInOrder) {
            noteName(plan, QStringLiteral("table"), plan.table->name, wanted[i].tableFirstChoice);
            plan.name = wanted[i].tableFirstChoice.name;
        }
        planColumns(plan, dialect, systemColumns);
        if (claimInOrder) // a table that gave way names its indexes after its new name
            wanted[i].indexes = wantedIndexes(plan, plan.name, relations);
        else
            planIndexes(plan, std::move(wanted[i].indexes), firstChoiceOf);
    });
    const auto claimed = [&](const WantedIndex& index) { return relations.claim(index.name); };
    for (std::size_t i = 0; i < schema.tables.size(); ++i) {
        if (columnFaults[i])
            std::rethrow_exception(columnFaults[i]);
        if (claimInOrder)
            planIndexes(schema.tables[i], std::move(wanted[i].indexes), claimed);
    }
    const LinkedTables linked(model);
    raiseFirst(planEveryTable(schema, [&](std::size_t i) {
        SqlTable& plan = schema.tables[i];
        planForeignKeys(plan, referencesOf(schema, plan, model, linked, options), schema, dialect, options);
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
