#include "FieldNameUses.h"

#include "engine/NameCollation.h"

#include <QHash>
#include <QStringBuilder>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// The definitions of a database's fields as texts, each made once: a
// hundred thousand fields have a few dozen definitions.
class DefinitionTexts {
public:
    const QString& of(const Table& table, std::size_t field)
    {
        const TFieldDef& definition = table.fields[field];
        const std::uint8_t type = table.physicalFields[field].type;
        const std::uint64_t key = std::uint64_t(std::uint32_t(definition.Size)) << 24
            | std::uint64_t(definition.DataType) << 16 | std::uint64_t(type) << 8 | std::uint64_t(definition.Required);
        auto known = texts_.find(key);
        if (known == texts_.end()) {
            known = texts_
                        .emplace(key,
                                 paradoxTypeLetter(type) % QLatin1String(" (")
                                     % fieldTypeIdentifier(definition.DataType) % QLatin1String("), size ")
                                     % QString::number(definition.Size)
                                     % (definition.Required ? QLatin1String(", required") : QLatin1String("")))
                        .first;
        }
        return known->second;
    }

private:
    std::unordered_map<std::uint64_t, QString> texts_;
};

} // namespace

std::vector<FieldNameUse> fieldNameUses(const DatabaseModel& model)
{
    // Across many tables the same spellings come back again and again: each
    // is put in the order of names once, with the places that use it.
    using Place = std::pair<std::size_t, std::size_t>; // table, field: in listing order
    QStringList spellings; // in order of first use
    std::vector<std::vector<Place>> placesOf;
    QHash<QString, qsizetype> spellingNamed;
    for (std::size_t t = 0; t < model.tables.size(); ++t) {
        const TFieldDefs& fields = model.tables[t].fields;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const qsizetype spelling = spellingNamed.value(fields[f].Name, spellings.size());
            if (spelling == spellings.size()) {
                spellingNamed.insert(fields[f].Name, spelling);
                spellings << fields[f].Name;
                placesOf.emplace_back();
            }
            placesOf[std::size_t(spelling)].emplace_back(t, f);
        }
    }
    const NameOrder order = orderOfNames(spellings);
    std::vector<FieldNameUse> uses;
    std::vector<Place> places; // of one name, all its spellings together
    DefinitionTexts texts;
    const auto addUse = [&] {
        std::sort(places.begin(), places.end());
        std::vector<FieldDefinitionUse>& definitions = uses.back().definitions;
        for (const auto& [table, field] : places) {
            const QString& definition = texts.of(model.tables[table], field);
            auto known = std::find_if(definitions.begin(), definitions.end(),
                                      [&](const FieldDefinitionUse& use) { return use.definition == definition; });
            if (known == definitions.end())
                definitions.push_back({definition, {table}});
            else if (known->tables.back() != table) // a table that repeats a name counts once
                known->tables.push_back(table);
        }
        places.clear();
    };
    for (std::size_t i = 0; i < order.positions.size(); ++i) {
        const qsizetype spelling = order.positions[i];
        if (order.startsRun[i]) {
            if (!uses.empty())
                addUse();
            uses.push_back({spellings[spelling], {}}); // the spelling met first: spellings are in order of first use
        }
        const std::vector<Place>& placesOfSpelling = placesOf[std::size_t(spelling)];
        places.insert(places.end(), placesOfSpelling.begin(), placesOfSpelling.end());
    }
    if (!uses.empty())
        addUse();
    return uses;
}
