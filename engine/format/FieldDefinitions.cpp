/*
 * Turns the raw fields of a table header into the engine's field definitions, in header order and
 * numbered from 1. All names are decoded first and then made unique together, since whether one
 * needs a suffix depends on those before it. Type and size come from a fixed mapping, and the
 * required flag from the validity checks, which are matched to the fields by position alone.
 */
#include "FieldDefinitions.h"

#include "engine/NameCollation.h"

#include <QHash>

namespace format {
namespace {

std::pair<TFieldType, int> typeAndSize(const FieldInfo& field)
{
    using enum TFieldType;
    switch (field.type) {
    // A field of this type without a length is reported as ftUnknown, not as an empty string type.
    case FieldCode::Alpha: return field.size > 0 ? std::pair{ftString, int(field.size)} : std::pair{ftUnknown, 0};
    case FieldCode::Bytes: return field.size > 0 ? std::pair{ftBytes, int(field.size)} : std::pair{ftUnknown, 0};
    case FieldCode::Date: return {ftDate, 0};
    case FieldCode::Short: return {ftSmallint, 0};
    case FieldCode::Long: return {ftInteger, 0};
    case FieldCode::Money: return {ftCurrency, 0};
    case FieldCode::Number: return {ftFloat, 0};
    case FieldCode::Logical: return {ftBoolean, 0};
    case FieldCode::Time: return {ftTime, 0};
    case FieldCode::Timestamp: return {ftDateTime, 0};
    case FieldCode::AutoInc: return {ftAutoInc, 0};
    case FieldCode::Bcd: return {ftBCD, int(field.size)};
    // The stored size of a blob field covers the leader and the locator, and only the leader is
    // reported: a size of 20 gives 10.
    case FieldCode::Memo: return {ftMemo, field.size - kBlobLocatorSize};
    case FieldCode::Blob: return {ftBlob, field.size - kBlobLocatorSize};
    case FieldCode::FmtMemo: return {ftFmtMemo, field.size - kBlobLocatorSize};
    case FieldCode::Ole: return {ftParadoxOle, field.size - kBlobLocatorSize};
    case FieldCode::Graphic: return {ftGraphic, field.size - kBlobLocatorSize};
    default: return {ftUnknown, 0};
    }
}

// Within one table a repeated name is made unique as "name_1", "name_2", ...
std::vector<QString> uniqueNames(std::vector<QString> names)
{
    const bool ascii = allPrintableAscii(names);
    // The short way out is open only when all names are printable ASCII; other names go through
    // the set below even if none repeats.
    if (ascii && !hasAsciiRepeats(names))
        return names;
    NameSet taken(ascii);
    // Names are only ever added, so the counters an earlier repeat of the same
    // name tried are still taken: go on from where it stopped.
    QHash<QString, int> nextCounter;
    std::vector<QString> unique;
    unique.reserve(names.size());
    for (const QString& name : names) {
        QString candidate = name;
        int counter = nextCounter.value(name, 1);
        // A failed insert means the name is taken, and a made-up name can itself be taken by then.
        // The names A, A, A_1 become A, A_1, A_1_1: the second A claims A_1, so the third name
        // needs a suffix of its own.
        while (!taken.insert(candidate))
            candidate = name + QLatin1Char('_') + QString::number(counter++);
        nextCounter.insert(name, counter);
        unique.push_back(candidate);
    }
    return unique;
}

bool isRequired(const FieldInfo& field, const FieldChecks& checks)
{
    return checks.markedRequired && !checks.defaultValue && field.type != FieldCode::AutoInc;
}

} // namespace

TFieldDefs decodeFieldDefs(const TableHeader& header, const ValidityChecks& validity, const NameDecoder& decoder)
{
    std::vector<QString> decoded;
    decoded.reserve(header.fields.size());
    for (const FieldInfo& field : header.fields)
        decoded.push_back(decoder.decode(field.name));
    std::vector<QString> names = uniqueNames(std::move(decoded));
    // With a different number of checks than fields, positions cannot be matched, so no field is
    // marked required. The test also keeps the index into validity.fields within range in the loop
    // below.
    const bool checked = validity.fields.size() == header.fields.size();

    TFieldDefs fields;
    fields.reserve(header.fields.size());
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const auto [type, size] = typeAndSize(header.fields[i]);
        TFieldDef def;
        def.Name = std::move(names[i]);
        def.DataType = type;
        def.Size = size;
        def.Required = checked && isRequired(header.fields[i], validity.fields[i]);
        def.FieldNo = int(i) + 1;
        fields.push_back(std::move(def));
    }
    return fields;
}

} // namespace format
