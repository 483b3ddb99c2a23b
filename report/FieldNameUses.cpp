#include "FieldNameUses.h"

#include "engine/NameCollation.h"

#include <QStringBuilder>

namespace {

QString definitionText(const Table& table, std::size_t field)
{
    const TFieldDef& definition = table.fields[field];
    return paradoxTypeLetter(table.physicalFields[field].type) % QLatin1String(" (")
        % fieldTypeIdentifier(definition.DataType) % QLatin1String("), size ") % QString::number(definition.Size)
        % (definition.Required ? QLatin1String(", required") : QLatin1String(""));
}

} // namespace

std::vector<FieldNameUse> fieldNameUses(const DatabaseModel& model)
{
    QStringList names;
    std::vector<std::pair<std::size_t, std::size_t>> places; // table, field
    for (std::size_t t = 0; t < model.tables.size(); ++t) {
        const TFieldDefs& fields = model.tables[t].fields;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            names << fields[f].Name;
            places.emplace_back(t, f);
        }
    }
    const NameOrder order = orderOfNames(names);
    std::vector<FieldNameUse> uses;
    for (std::size_t i = 0; i < order.positions.size(); ++i) {
        const auto [table, field] = places[std::size_t(order.positions[i])];
        if (order.startsRun[i])
            uses.push_back({names[order.positions[i]], {}});
        const QString definition = definitionText(model.tables[table], field);
        std::vector<FieldDefinitionUse>& definitions = uses.back().definitions;
        auto known = std::find_if(definitions.begin(), definitions.end(),
                                  [&](const FieldDefinitionUse& use) { return use.definition == definition; });
        if (known == definitions.end())
            definitions.push_back({definition, {table}});
        else if (known->tables.back() != table) // a table that repeats a name counts once
            known->tables.push_back(table);
    }
    return uses;
}
