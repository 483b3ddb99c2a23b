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

QJsonObject filesJson(const Table& table)
{
    return {{QStringLiteral("table"), table.name},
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

QJsonArray fieldsJson(const Table& table)
{
    const bool checked = table.validity.fields.size() == table.fields.size();
    QJsonArray fields;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const TFieldDef& field = table.fields[i];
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

QJsonArray indexesJson(const Table& table)
{
    QJsonArray indexes;
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TIndexDef& index = table.indexes[i];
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
QJsonValue linkedFieldNames(const LinkedTables& tables, const QString& storedTable, const std::vector<int>& positions)
{
    const Table* other = tables.find(storedTable);
    return other ? QJsonValue(jsonArray(fieldNamesAt(*other, positions))) : QJsonValue(QJsonValue::Null);
}

QJsonObject integrityJson(const Table& table, const LinkedTables& tables)
{
    QJsonArray references;
    for (const MasterLink& link : table.validity.masters) {
        references.append(QJsonObject{
            {QStringLiteral("name"), link.name},
            {QStringLiteral("fields"), jsonArray(fieldNamesAt(table, link.detailFields))},
            {QStringLiteral("masterTable"), link.masterTable},
            {QStringLiteral("masterFields"), linkedFieldNames(tables, link.masterTable, link.masterFields)},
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
            {QStringLiteral("detailFields"), linkedFieldNames(tables, link.detailTable, link.detailFields)},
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

QJsonObject tableJson(const Table& table, const LinkedTables& tables)
{
    const TableProperties& properties = table.properties;
    QJsonObject json{
        {QStringLiteral("name"), table.name},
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
        {QStringLiteral("referentialIntegrity"), integrityJson(table, tables)},
    };
    return json;
}

namespace {

QJsonObject documentJson(const DatabaseModel& model, const QJsonArray& tables)
{
    return {{QStringLiteral("schemaVersion"), kJsonSchemaVersion},
            {QStringLiteral("database"),
             QJsonObject{{QStringLiteral("argument"), model.name}, {QStringLiteral("folder"), model.folder}}},
            {QStringLiteral("tables"), tables},
            {QStringLiteral("notes"), jsonArray(exportNotes(model))}};
}

} // namespace

QJsonObject databaseJson(const DatabaseModel& model)
{
    const LinkedTables linked(model);
    QJsonArray tables;
    for (const Table& table : model.tables)
        tables.append(tableJson(table, linked));
    return documentJson(model, tables);
}

namespace {

// Outside strings a JSON document is plain ASCII, so any other character
// stands in a string, where a \u escape means the same to every reader. Qt
// escapes the C0 controls; the others that reports print escaped are escaped
// here too, so that the document itself can be shown safely. The text is
// whole characters, so that a document may be escaped piece by piece.
void appendEscaped(QByteArrayView json, QByteArray& escaped)
{
    const auto escape = [&](char32_t unit) {
        escaped += "\\u" + QByteArray::number(uint(unit), 16).rightJustified(4, '0');
    };
    qsizetype plain = 0; // the start of the run of bytes kept as they are
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = quint8(json[i]);
        if (byte < 0x7F)
            continue;
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (i + length > json.size())
            break;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (quint8(json[i + k]) & 0x3F);
        if (isInvisibleCharacter(code)) {
            escaped.append(json.constData() + plain, i - plain);
            if (code <= 0xFFFF) {
                escape(code);
            } else {
                escape(QChar::highSurrogate(code));
                escape(QChar::lowSurrogate(code));
            }
            plain = i + length;
        }
        i += length - 1;
    }
    escaped.append(json.constData() + plain, json.size() - plain);
}

// Where a table stands in the document: in the array "tables", two levels
// down, which Qt indents by four spaces each.
constexpr QByteArrayView kTableIndent = "        ";

} // namespace

QByteArray jsonDocumentBytes(const QJsonObject& document)
{
    QByteArray escaped;
    appendEscaped(QJsonDocument(document).toJson(QJsonDocument::Indented), escaped);
    return escaped;
}

JsonReportWriter::JsonReportWriter(ReportOutput& out) : out_(out) {}

void JsonReportWriter::begin(const DatabaseModel& model)
{
    linked_.emplace(model);
    // The document without its tables, "tables" being the last member in
    // the order of names; a placeholder marks where they go.
    const QByteArray text = jsonDocumentBytes(documentJson(model, QJsonArray{0}));
    const QByteArray placeholder = QByteArray("\n") + kTableIndent.toByteArray() + "0\n";
    const qsizetype at = text.lastIndexOf(placeholder);
    out_.write(QByteArrayView(text).first(at + 1));
    end_ = text.mid(at + placeholder.size());
}

void JsonReportWriter::table(const Table& table)
{
    const QByteArray json = QJsonDocument(tableJson(table, *linked_)).toJson(QJsonDocument::Indented);
    text_.clear();
    if (written_)
        text_ += ",\n";
    written_ = true;
    // Each line indented to the table's place, the last line's newline left
    // to what follows.
    qsizetype line = 0;
    while (line < json.size()) {
        qsizetype end = json.indexOf('\n', line);
        if (end < 0)
            end = json.size();
        text_ += kTableIndent;
        appendEscaped(QByteArrayView(json).sliced(line, end - line), text_);
        if (end + 1 < json.size())
            text_ += '\n';
        line = end + 1;
    }
    out_.write(text_);
}

void JsonReportWriter::finish()
{
    if (written_)
        out_.write("\n");
    out_.write(end_);
}

void writeJsonReport(const DatabaseModel& model, ReportOutput& out)
{
    JsonReportWriter writer(out);
    writeModel(writer, model);
}
