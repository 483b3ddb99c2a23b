#include "JsonReport.h"

#include "Escaping.h"
#include "ExportNotes.h"
#include "JsonValues.h"
#include "ReportOutput.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/VisibleText.h"
#include "catalogue/TableLinks.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonValue nameOrNull(const QString& name)
{
    return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
}

QJsonArray jsonArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonArray jsonArray(const std::vector<int>& numbers)
{
    QJsonArray array;
    for (const int number : numbers)
        array.append(number);
    return array;
}

QJsonObject filesJson(const TTable& table)
{
    return {{QStringLiteral("table"), table.TableName},
            {QStringLiteral("primaryIndex"), nameOrNull(table.companions.primaryIndex)},
            {QStringLiteral("validity"), nameOrNull(table.companions.validity)},
            {QStringLiteral("blob"), nameOrNull(table.companions.blob)},
            {QStringLiteral("secondaryIndexes"), jsonArray(table.companions.secondaryIndexes)}};
}

QJsonObject checksJson(const FieldChecks& checks)
{
    QJsonObject json{{QStringLiteral("markedRequired"), checks.markedRequired}};
    if (checks.minimum)
        json.insert(QStringLiteral("minimum"), jsonValue(*checks.minimum));
    if (checks.maximum)
        json.insert(QStringLiteral("maximum"), jsonValue(*checks.maximum));
    if (checks.defaultValue)
        json.insert(QStringLiteral("default"), jsonValue(*checks.defaultValue));
    if (checks.picture)
        json.insert(QStringLiteral("picture"), *checks.picture);
    if (checks.lookup) {
        json.insert(QStringLiteral("lookup"), QJsonObject{{QStringLiteral("table"), checks.lookup->table},
                                                         {QStringLiteral("fillAllFields"), checks.lookup->fillAllFields},
                                                         {QStringLiteral("help"), checks.lookup->help}});
    }
    return json;
}

QJsonArray fieldsJson(const TTable& table)
{
    const bool checked = table.validity.fields.size() == table.FieldDefs().size();
    QJsonArray fields;
    for (std::size_t i = 0; i < table.FieldDefs().size(); ++i) {
        const TFieldDef& field = table.FieldDefs()[i];
        QJsonObject json{{QStringLiteral("position"), field.FieldNo},
                         {QStringLiteral("name"), field.Name},
                         {QStringLiteral("type"), paradoxTypeLetter(table.physicalFields[i].type)},
                         {QStringLiteral("dataType"), fieldTypeIdentifier(field.DataType)},
                         {QStringLiteral("size"), field.Size},
                         {QStringLiteral("required"), field.Required}};
        if (checked)
            json.insert(QStringLiteral("checks"), checksJson(table.validity.fields[i]));
        fields.append(json);
    }
    return fields;
}

QJsonArray optionsJson(const TIndexOptions& options)
{
    QJsonArray names;
    for (int value = 0; value < kIndexOptionCount; ++value) {
        if (options.contains(TIndexOption(value)))
            names.append(indexOptionIdentifier(TIndexOption(value)));
    }
    return names;
}

QJsonArray indexesJson(const TTable& table)
{
    QJsonArray indexes;
    for (std::size_t i = 0; i < table.IndexDefs().size(); ++i) {
        const TIndexDef& index = table.IndexDefs()[i];
        const IndexFile& file = table.indexFiles[i];
        const auto has = [&](TIndexOption option) { return index.Options.contains(option); };
        indexes.append(QJsonObject{
            {QStringLiteral("name"), indexListName(index)},
            {QStringLiteral("storedName"), index.Name},
            {QStringLiteral("fields"), jsonArray(SplitIndexFields(index.Fields))},
            {QStringLiteral("options"), optionsJson(index.Options)},
            {QStringLiteral("primary"), has(TIndexOption::ixPrimary)},
            {QStringLiteral("unique"), has(TIndexOption::ixUnique)},
            {QStringLiteral("caseInsensitive"), has(TIndexOption::ixCaseInsensitive)},
            {QStringLiteral("descending"), has(TIndexOption::ixDescending)},
            {QStringLiteral("maintained"), !has(TIndexOption::ixNonMaintained)},
            {QStringLiteral("file"), nameOrNull(file.fileName)},
            {QStringLiteral("inStep"), file.inStep ? QJsonValue(*file.inStep) : QJsonValue(QJsonValue::Null)},
        });
    }
    return indexes;
}

// Field names of another table of the model, where the model holds it.
QJsonValue linkedFieldNames(const DatabaseModel& model, const QString& storedTable, const std::vector<int>& positions)
{
    const TTable* other = findLinkedTable(model, storedTable);
    return other ? QJsonValue(jsonArray(fieldNamesAt(*other, positions))) : QJsonValue(QJsonValue::Null);
}

QJsonObject integrityJson(const TTable& table, const DatabaseModel& model)
{
    QJsonArray references;
    for (const MasterLink& link : table.validity.masters) {
        references.append(QJsonObject{
            {QStringLiteral("name"), link.name},
            {QStringLiteral("fields"), jsonArray(fieldNamesAt(table, link.detailFields))},
            {QStringLiteral("masterTable"), link.masterTable},
            {QStringLiteral("masterFields"), linkedFieldNames(model, link.masterTable, link.masterFields)},
            {QStringLiteral("masterFieldPositions"), jsonArray(link.masterFields)},
            {QStringLiteral("index"), nameOrNull(link.index)},
            {QStringLiteral("onUpdate"), updateRuleName(link.update)},
            {QStringLiteral("onDelete"), updateRuleName(UpdateRule::Prohibit)},
        });
    }
    QJsonArray referencedBy;
    for (const DetailLink& link : table.validity.details) {
        referencedBy.append(QJsonObject{
            {QStringLiteral("name"), link.name},
            {QStringLiteral("detailTable"), link.detailTable},
            {QStringLiteral("detailFields"), linkedFieldNames(model, link.detailTable, link.detailFields)},
            {QStringLiteral("detailFieldPositions"), jsonArray(link.detailFields)},
            {QStringLiteral("index"), nameOrNull(link.index)},
        });
    }
    return {{QStringLiteral("references"), references},
            {QStringLiteral("referencedBy"), referencedBy},
            {QStringLiteral("key"), jsonArray(fieldNamesAt(table, table.validity.masterKey))}};
}

QJsonObject validityJson(const ValidityChecks& validity)
{
    QJsonObject json{{QStringLiteral("status"), validityStatusName(validity.status)},
                     {QStringLiteral("file"), nameOrNull(validity.fileName)}};
    if (!validity.problem.isEmpty())
        json.insert(QStringLiteral("problem"), validity.problem);
    return json;
}

} // namespace

QJsonObject tableJson(const TTable& table, const DatabaseModel& model)
{
    const TableProperties& properties = table.properties;
    QJsonObject json{
        {QStringLiteral("name"), table.TableName},
        {QStringLiteral("formatLevel"), properties.formatLevel},
        {QStringLiteral("versionByte"), properties.version},
        {QStringLiteral("codePage"), properties.codePage ? QJsonValue(properties.codePage) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("effectiveCodePage"), properties.effectiveCodePage},
        {QStringLiteral("codePageSource"), codePageSourceName(properties.codePageSource)},
        {QStringLiteral("codePageDecodable"), properties.codePageDecodable},
        {QStringLiteral("languageDriver"), nameOrNull(properties.languageDriver)},
        {QStringLiteral("blockSize"), properties.blockSize},
        {QStringLiteral("headerSize"), properties.headerSize},
        {QStringLiteral("recordSize"), properties.recordSize},
        {QStringLiteral("recordCount"), qint64(properties.recordCount)},
        {QStringLiteral("keyed"), properties.keyed},
        {QStringLiteral("passwordProtected"), properties.passwordProtected},
        {QStringLiteral("nextAutoIncrement"), properties.nextAutoIncrement
                                                  ? QJsonValue(qint64(*properties.nextAutoIncrement))
                                                  : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("files"), filesJson(table)},
        {QStringLiteral("fields"), fieldsJson(table)},
        {QStringLiteral("indexes"), indexesJson(table)},
        {QStringLiteral("validity"), validityJson(table.validity)},
        {QStringLiteral("referentialIntegrity"), integrityJson(table, model)},
    };
    return json;
}

QJsonObject databaseJson(const DatabaseModel& model)
{
    QJsonArray tables;
    for (const TTable& table : model.tables)
        tables.append(tableJson(table, model));
    return {{QStringLiteral("schemaVersion"), kJsonSchemaVersion},
            {QStringLiteral("database"),
             QJsonObject{{QStringLiteral("argument"), model.name}, {QStringLiteral("folder"), model.folder}}},
            {QStringLiteral("tables"), tables},
            {QStringLiteral("notes"), jsonArray(exportNotes(model))}};
}

QByteArray jsonDocumentBytes(const QJsonObject& document)
{
    const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Outside strings a JSON document is plain ASCII, so any other character
    // stands in a string, where a \u escape means the same to every reader.
    // Qt escapes the C0 controls; the others that reports print escaped are
    // escaped here too, so that the document itself can be shown safely.
    QByteArray escaped;
    escaped.reserve(json.size());
    const auto escape = [&](char32_t unit) {
        escaped += "\\u" + QByteArray::number(uint(unit), 16).rightJustified(4, '0');
    };
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = quint8(json[i]);
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (i + length > json.size()) {
            escaped += json.mid(i);
            break;
        }
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (quint8(json[i + k]) & 0x3F);
        if (!isInvisibleCharacter(code) || code < 0x20) {
            escaped += json.mid(i, length);
        } else if (code <= 0xFFFF) {
            escape(code);
        } else {
            escape(QChar::highSurrogate(code));
            escape(QChar::lowSurrogate(code));
        }
        i += length - 1;
    }
    return escaped;
}

void writeJsonReport(const DatabaseModel& model, ReportOutput& out)
{
    out.write(jsonDocumentBytes(databaseJson(model)));
}
