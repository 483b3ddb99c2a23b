#include "SqlSchemaPlan.h"

#include "SqlIndexColumns.h"
#include "SqlNames.h"
#include "SqlTableOrder.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/FileNames.h"
#include "engine/PhysicalField.h"

#include <algorithm>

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

void planColumns(SqlTable& plan, const SqlDialect& dialect, const SqlOptions& options)
{
    SqlNameSpace columns(dialect, options.lowerCaseNames, QStringLiteral("fields of %1").arg(plan.table->name));
    for (const QString& system : dialect.systemColumns)
        columns.reserve(system, dialect.title + QStringLiteral(" keeps the name for a system column"));
    const Table& table = *plan.table;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const TFieldDef& field = table.fields[i];
        const SqlNameSpace::Name name = columns.claim(field.Name);
        noteName(plan, QStringLiteral("field"), field.Name, name);
        plan.columns.push_back(name.name);
        plan.types.push_back(sqlColumnType(dialect, table.physicalFields[i].type, field.Size));
    }
}

// Index names share one namespace with the tables in both databases.
void planIndexes(SqlTable& plan, SqlNameSpace& relations)
{
    for (const TIndexDef& index : plan.table->indexes) {
        const auto fields = indexFieldPositions(*plan.table, index);
        if (!fields) {
            plan.notes << QStringLiteral("index \"%1\" on \"%2\" is left out: those are not fields of the table")
                              .arg(indexListName(index), index.Fields);
            continue;
        }
        if (isPrimaryIndex(index)) {
            const QString wanted = plan.name + QStringLiteral("_pkey");
            const SqlNameSpace::Name name = relations.claim(wanted);
            noteName(plan, QStringLiteral("the primary key"), wanted, name);
            plan.primaryKeyName = name.name;
            plan.primaryKey = *fields;
        } else {
            const QString wanted = plan.name + QLatin1Char('_') + index.Name;
            const SqlNameSpace::Name name = relations.claim(wanted);
            noteName(plan, QStringLiteral("index"), wanted, name);
            plan.indexes.push_back({name.name, &index, *fields});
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

void planForeignKeys(SqlSchema& schema, std::size_t index, const DatabaseModel& model, const LinkedTables& linked,
                     const SqlDialect& dialect, const SqlOptions& options)
{
    SqlTable& plan = schema.tables[index];
    const Table& table = *plan.table;
    // Constraint names are unique per table; the primary key's is one of them.
    SqlNameSpace constraints(dialect, options.lowerCaseNames, QStringLiteral("references of %1").arg(table.name));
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
    std::vector<MasterLink> links = table.validity.masters;
    if (options.lookupsAsForeignKeys && plan.checksUsable) {
        for (std::size_t i = 0; i < table.validity.fields.size(); ++i) {
            if (const auto& lookup = table.validity.fields[i].lookup)
                links.push_back(lookupLink(table, i, *lookup));
        }
    }
    for (const MasterLink& link : links) {
        const Table* masterTable = linked.find(link.masterTable);
        const SqlTable* master = masterTable ? &schema.tables[std::size_t(masterTable - model.tables.data())] : nullptr;
        const QString problem = linkProblem(link, plan, master);
        if (!problem.isEmpty()) {
            plan.notes << QStringLiteral("reference \"%1\" from (%2) to %3 is left out: %4")
                              .arg(link.name, fieldNamesAt(table, link.detailFields).join(QStringLiteral(", ")),
                                   link.masterTable, problem);
            continue;
        }
        SqlForeignKey key{{}, std::size_t(masterTable - model.tables.data()), link.detailFields, link.masterFields,
                          link.update};
        if (!link.name.isEmpty()) {
            const SqlNameSpace::Name name = constraints.claim(link.name);
            noteName(plan, QStringLiteral("reference"), link.name, name);
            key.name = name.name;
        }
        plan.foreignKeys.push_back(std::move(key));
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
    for (SqlTable& plan : schema.tables) {
        planColumns(plan, dialect, options);
        planIndexes(plan, relations);
    }
    const LinkedTables linked(model);
    std::vector<std::vector<std::size_t>> mastersOf;
    for (std::size_t i = 0; i < schema.tables.size(); ++i) {
        planForeignKeys(schema, i, model, linked, dialect, options);
        std::vector<std::size_t> masters;
        for (const SqlForeignKey& key : schema.tables[i].foreignKeys)
            masters.push_back(key.master);
        mastersOf.push_back(std::move(masters));
    }
    schema.creationOrder = creationOrder(mastersOf);
    return schema;
}
