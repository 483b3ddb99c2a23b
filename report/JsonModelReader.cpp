#include "JsonModelReader.h"

#include "JsonReport.h"
#include "JsonValues.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/PhysicalField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Where in the document a value stands, for messages: "tables[2].fields[0].type".
class Place {
public:
    Place(const QString& document, const QString& path) : document_(document), path_(path) {}

    Place operator/(const QString& key) const
    {
        return {document_, path_.isEmpty() ? key : path_ + QLatin1Char('.') + key};
    }
    Place operator[](qsizetype index) const { return {document_, path_ + QStringLiteral("[%1]").arg(index)}; }

    [[noreturn]] void fail(const QString& what) const
    {
        const QString where = path_.isEmpty() ? QString() : path_ + QStringLiteral(": ");
        throw JsonModelError((document_ + QStringLiteral(": ") + where + what).toStdString());
    }

private:
    QString document_;
    QString path_;
};

QString kindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("true or false");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void wrongKind(const Place& place, const QString& expected, const QJsonValue& found)
{
    place.fail(QStringLiteral("expected %1, found %2").arg(expected, kindOf(found)));
}

// An object whose members are exactly those named, each read through it.
class Members {
public:
    Members(const QJsonValue& value, const Place& place, std::initializer_list<const char*> required,
            std::initializer_list<const char*> allowed = {})
        : place_(place)
    {
        if (!value.isObject())
            wrongKind(place, QStringLiteral("an object"), value);
        object_ = value.toObject();
        QStringList known;
        for (const char* key : required) {
            known << QLatin1String(key);
            if (!object_.contains(QLatin1String(key)))
                place.fail(QStringLiteral("the member \"%1\" is missing").arg(QLatin1String(key)));
        }
        for (const char* key : allowed)
            known << QLatin1String(key);
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (!known.contains(it.key()))
                place.fail(QStringLiteral("unknown member \"%1\"").arg(it.key()));
        }
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }
    Place at(const char* key) const { return place_ / QLatin1String(key); }

    QString text(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isString())
            wrongKind(at(key), QStringLiteral("a string"), v);
        return v.toString();
    }
    // A file or index name that may be absent: null stands for the empty name.
    QString textOrNull(const char* key) const { return value(key).isNull() ? QString() : text(key); }

    bool flag(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isBool())
            wrongKind(at(key), QStringLiteral("true or false"), v);
        return v.toBool();
    }

    qint64 integer(const char* key, qint64 minimum, qint64 maximum) const
    {
        return integerValue(value(key), at(key), minimum, maximum);
    }
    std::optional<qint64> integerOrNull(const char* key, qint64 minimum, qint64 maximum) const
    {
        return value(key).isNull() ? std::nullopt : std::optional(integer(key, minimum, maximum));
    }

    QJsonArray array(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isArray())
            wrongKind(at(key), QStringLiteral("an array"), v);
        return v.toArray();
    }

    QString oneOf(const char* key, const QStringList& allowed) const
    {
        const QString found = text(key);
        if (!allowed.contains(found))
            at(key).fail(QStringLiteral("\"%1\" is not one of %2").arg(found, allowed.join(QStringLiteral(", "))));
        return found;
    }

    static qint64 integerValue(const QJsonValue& v, const Place& place, qint64 minimum, qint64 maximum)
    {
        const double number = v.toDouble();
        if (!v.isDouble() || number != std::floor(number))
            wrongKind(place, QStringLiteral("a whole number"), v);
        // A whole number is above maximum when it reaches maximum + 1, which
        // a double holds exactly even where it cannot hold maximum itself.
        if (number < double(minimum) || number >= double(maximum) + 1.0)
            place.fail(QStringLiteral("%1 is outside %2 to %3").arg(QString::number(number, 'f', 0)).arg(minimum).arg(maximum));
        return qint64(number);
    }

private:
    Place place_;
    QJsonObject object_;
};

QStringList texts(const QJsonArray& array, const Place& place)
{
    QStringList list;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isString())
            wrongKind(place[i], QStringLiteral("a string"), array[i]);
        list << array[i].toString();
    }
    return list;
}

std::vector<int> positions(const QJsonArray& array, const Place& place)
{
    std::vector<int> list;
    for (qsizetype i = 0; i < array.size(); ++i)
        list.push_back(int(Members::integerValue(array[i], place[i], 1, 255)));
    return list;
}

// The type code behind a Paradox type letter.
std::uint8_t typeCodeOf(const QString& letter, const Place& place)
{
    if (letter == QLatin1String("?"))
        return 0;
    for (int code = 1; code < 256; ++code) {
        if (paradoxTypeLetter(std::uint8_t(code)) == letter)
            return std::uint8_t(code);
    }
    place.fail(QStringLiteral("\"%1\" is not a Paradox type letter").arg(letter));
}

TFieldType fieldTypeOf(const QString& identifier, const Place& place)
{
    for (int type = 0; type < kFieldTypeCount; ++type) {
        if (fieldTypeIdentifier(TFieldType(type)) == identifier)
            return TFieldType(type);
    }
    place.fail(QStringLiteral("\"%1\" is not a field type").arg(identifier));
}

TIndexOptions indexOptionsOf(const QJsonArray& array, const Place& place)
{
    TIndexOptions options;
    const QStringList names = texts(array, place);
    for (qsizetype i = 0; i < names.size(); ++i) {
        int option = 0;
        while (option < kIndexOptionCount && indexOptionIdentifier(TIndexOption(option)) != names[i])
            ++option;
        if (option == kIndexOptionCount)
            place[i].fail(QStringLiteral("\"%1\" is not an index option").arg(names[i]));
        options.insert(TIndexOption(option));
    }
    return options;
}

QString requireText(const QJsonValue& value, const Place& place)
{
    if (!value.isString())
        wrongKind(place, QStringLiteral("a string"), value);
    return value.toString();
}

// A date, time or timestamp as the report writes them (ISO 8601).
FieldValue temporalValue(const QString& text, std::uint8_t type, const Place& place)
{
    using namespace FieldCode;
    if (type == Date) {
        const QDate date = dateFromIso(text);
        if (!date.isValid())
            place.fail(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(text));
        return FieldValue(std::in_place_type<QDate>, date);
    }
    if (type == Time) {
        const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            place.fail(QStringLiteral("\"%1\" is not an ISO 8601 time").arg(text));
        return FieldValue(std::in_place_type<QTime>, time);
    }
    const qsizetype separator = text.indexOf(QLatin1Char('T'));
    const QDate date = dateFromIso(text.left(separator));
    const QTime time = QTime::fromString(text.mid(separator + 1), Qt::ISODateWithMs);
    if (separator < 0 || !date.isValid() || !time.isValid())
        place.fail(QStringLiteral("\"%1\" is not an ISO 8601 timestamp").arg(text));
    return FieldValue(std::in_place_type<QDateTime>, date, time);
}

// A minimum, maximum or default value, read as a value of the field's type.
FieldValue fieldValueOf(const QJsonValue& json, std::uint8_t type, const Place& place)
{
    using namespace FieldCode;
    if (json.isNull())
        return BlankValue{};
    if (json.isObject()) {
        const bool bytes = json.toObject().contains(QStringLiteral("hex"));
        const char* key = bytes ? "hex" : "undecoded";
        const Members raw(json, place, {key});
        const QString hex = raw.text(key);
        static const QRegularExpression pairs(QStringLiteral("^([0-9a-f]{2})*$"));
        if (!pairs.match(hex).hasMatch())
            raw.at(key).fail(QStringLiteral("\"%1\" is not lower-case hexadecimal bytes").arg(hex));
        if (bytes && type != Bytes)
            place.fail(QStringLiteral("raw bytes for a field of type %1").arg(paradoxTypeLetter(type)));
        const QByteArray decoded = QByteArray::fromHex(hex.toLatin1());
        return bytes ? FieldValue(decoded) : FieldValue(UndecodedValue{decoded});
    }
    switch (type) {
    case Alpha: return requireText(json, place);
    case Short:
    case Long:
    case AutoInc:
        return std::int64_t(Members::integerValue(json, place, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
    case Number:
    case Money:
    case Bcd:
        if (!json.isDouble())
            wrongKind(place, QStringLiteral("a number"), json);
        return type == Bcd ? FieldValue(DecimalValue{QString::number(json.toDouble(), 'g', 17)})
                           : FieldValue(json.toDouble());
    case Logical:
        if (!json.isBool())
            wrongKind(place, QStringLiteral("true or false"), json);
        return json.toBool();
    case Date:
    case Time:
    case Timestamp: return temporalValue(requireText(json, place), type, place);
    default: place.fail(QStringLiteral("a value for a field of type %1").arg(paradoxTypeLetter(type)));
    }
}

FieldChecks checksOf(const QJsonValue& json, std::uint8_t type, const Place& place)
{
    const Members members(json, place, {"markedRequired"}, {"minimum", "maximum", "default", "picture", "lookup"});
    FieldChecks checks;
    checks.markedRequired = members.flag("markedRequired");
    for (const auto& [key, value] : {std::pair{"minimum", &checks.minimum}, std::pair{"maximum", &checks.maximum},
                                     std::pair{"default", &checks.defaultValue}}) {
        if (members.has(key))
            *value = fieldValueOf(members.value(key), type, members.at(key));
    }
    if (members.has("picture"))
        checks.picture = members.text("picture");
    if (members.has("lookup")) {
        const Members lookup(members.value("lookup"), members.at("lookup"), {"table", "fillAllFields", "help"});
        checks.lookup = TableLookup{lookup.text("table"), lookup.flag("fillAllFields"), lookup.flag("help")};
    }
    return checks;
}

void readProperties(const Members& table, TableProperties& properties)
{
    properties.formatLevel = table.oneOf("formatLevel", {"3.0", "3.5", "4", "5", "7"});
    properties.version = std::uint8_t(table.integer("versionByte", TableProperties::kFirstVersion, TableProperties::kLastVersion));
    properties.codePage = std::uint16_t(table.integerOrNull("codePage", 1, 65535).value_or(0));
    properties.effectiveCodePage = std::uint16_t(table.integer("effectiveCodePage", 0, 65535));
    if (table.has("codePageSource"))
        properties.codePageSource = codePageSourceNamed(
            table.oneOf("codePageSource", codePageSourceNames()));
    if (table.has("codePageDecodable"))
        properties.codePageDecodable = table.flag("codePageDecodable");
    properties.languageDriver = table.textOrNull("languageDriver");
    properties.blockSize = int(table.integer("blockSize", 1024, 32 * 1024));
    properties.headerSize = int(table.integer("headerSize", TableProperties::kSmallestHeaderSize, 65535));
    properties.recordSize = int(table.integer("recordSize", 1, 65535));
    properties.recordCount = std::uint32_t(table.integer("recordCount", 0, std::numeric_limits<std::uint32_t>::max()));
    properties.keyed = table.flag("keyed");
    properties.passwordProtected = table.flag("passwordProtected");
    // One past the largest counter a header holds.
    if (const auto next = table.integerOrNull("nextAutoIncrement", 0, qint64(std::numeric_limits<std::uint32_t>::max()) + 1))
        properties.nextAutoIncrement = std::uint64_t(*next);
}

void readFiles(const Members& table, Table& result)
{
    const Members files(table.value("files"), table.at("files"),
                        {"table", "primaryIndex", "validity", "blob", "secondaryIndexes"});
    if (files.text("table") != result.name)
        files.at("table").fail(
            QStringLiteral("\"%1\" is not the table's name \"%2\"").arg(files.text("table"), result.name));
    result.companions.primaryIndex = files.textOrNull("primaryIndex");
    result.companions.validity = files.textOrNull("validity");
    result.companions.blob = files.textOrNull("blob");
    result.companions.secondaryIndexes = texts(files.array("secondaryIndexes"), files.at("secondaryIndexes"));
}

void readFields(const Members& table, Table& result)
{
    const QJsonArray fields = table.array("fields");
    const Place place = table.at("fields");
    qsizetype checked = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Members field(fields[i], place[i], {"position", "name", "type", "dataType", "size", "required"},
                            {"checks"});
        TFieldDef def;
        def.FieldNo = int(field.integer("position", i + 1, i + 1));
        def.Name = field.text("name");
        def.DataType = fieldTypeOf(field.text("dataType"), field.at("dataType"));
        def.Size = int(field.integer("size", 0, 255));
        def.Required = field.flag("required");
        const std::uint8_t type = typeCodeOf(field.text("type"), field.at("type"));
        result.fields.push_back(def);
        result.physicalFields.push_back({type, 0});
        if (field.has("checks")) {
            result.validity.fields.push_back(checksOf(field.value("checks"), type, field.at("checks")));
            ++checked;
        }
    }
    // The checks of a validity file are written for every field or for none.
    if (checked != 0 && checked != fields.size())
        place.fail(QStringLiteral("%1 of the %2 fields have checks; a validity file gives them all or none")
                       .arg(checked)
                       .arg(fields.size()));
}

void readIndexes(const Members& table, Table& result)
{
    const QJsonArray indexes = table.array("indexes");
    const Place place = table.at("indexes");
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const Members index(indexes[i], place[i],
                            {"name", "storedName", "fields", "options", "primary", "unique", "caseInsensitive",
                             "descending", "maintained", "file", "inStep"});
        TIndexDef def;
        def.Name = index.text("storedName");
        def.Fields = texts(index.array("fields"), index.at("fields")).join(QLatin1Char(';'));
        def.Options = indexOptionsOf(index.array("options"), index.at("options"));
        if (index.text("name") != indexListName(def))
            index.at("name").fail(QStringLiteral("\"%1\" is not how the index is listed (\"%2\")")
                                      .arg(index.text("name"), indexListName(def)));
        const std::pair<const char*, bool> flags[] = {
            {"primary", def.Options.contains(TIndexOption::ixPrimary)},
            {"unique", def.Options.contains(TIndexOption::ixUnique)},
            {"caseInsensitive", def.Options.contains(TIndexOption::ixCaseInsensitive)},
            {"descending", def.Options.contains(TIndexOption::ixDescending)},
            {"maintained", !def.Options.contains(TIndexOption::ixNonMaintained)},
        };
        for (const auto& [key, expected] : flags) {
            if (index.flag(key) != expected)
                index.at(key).fail(QStringLiteral("disagrees with the options"));
        }
        IndexFile file{index.textOrNull("file"), std::nullopt};
        if (!index.value("inStep").isNull())
            file.inStep = index.flag("inStep");
        result.indexes.push_back(def);
        result.indexFiles.push_back(file);
    }
}

void readValidity(const Members& table, Table& result)
{
    const Members validity(table.value("validity"), table.at("validity"), {"status", "file"}, {"problem"});
    result.validity.status
        = *validityStatusNamed(validity.oneOf("status", validityStatusNames()));
    result.validity.fileName = validity.textOrNull("file");
    if (validity.has("problem"))
        result.validity.problem = validity.text("problem");
}

// The positions of fields named as fieldNamesAt names them: a field's name,
// or "#n" for a position the table does not have.
std::vector<int> positionsOfNames(const Table& table, const QJsonArray& names, const Place& place)
{
    static const QRegularExpression missing(QStringLiteral("^#([1-9][0-9]{0,2})$"));
    std::vector<int> list;
    const QStringList given = texts(names, place);
    for (qsizetype i = 0; i < given.size(); ++i) {
        const auto field = std::find_if(table.fields.begin(), table.fields.end(),
                                        [&](const TFieldDef& def) { return def.Name == given[i]; });
        const QRegularExpressionMatch number = missing.match(given[i]);
        if (field != table.fields.end())
            list.push_back(field->FieldNo);
        else if (number.hasMatch() && number.captured(1).toInt() > int(table.fields.size()))
            list.push_back(number.captured(1).toInt());
        else
            place[i].fail(QStringLiteral("\"%1\" names no field of the table").arg(given[i]));
    }
    return list;
}

// The names of the other table's fields, which the document repeats: checked
// once every table is read.
struct LinkedNames {
    QString otherTable;
    std::vector<int> positions;
    QJsonValue names;
    Place place;
};

void readIntegrity(const Members& table, Table& result, std::vector<LinkedNames>& linked)
{
    const Members integrity(table.value("referentialIntegrity"), table.at("referentialIntegrity"),
                            {"references", "referencedBy", "key"});
    const QJsonArray references = integrity.array("references");
    for (qsizetype i = 0; i < references.size(); ++i) {
        const Members link(
            references[i], integrity.at("references")[i],
            {"name", "fields", "masterTable", "masterFields", "masterFieldPositions", "index", "onUpdate", "onDelete"});
        MasterLink master;
        master.name = link.text("name");
        master.detailFields = positionsOfNames(result, link.array("fields"), link.at("fields"));
        master.masterTable = link.text("masterTable");
        master.masterFields = positions(link.array("masterFieldPositions"), link.at("masterFieldPositions"));
        master.index = link.textOrNull("index");
        master.update = link.oneOf("onUpdate", updateRuleNames()) == updateRuleName(UpdateRule::Cascade)
            ? UpdateRule::Cascade
            : UpdateRule::Prohibit;
        link.oneOf("onDelete", {updateRuleName(UpdateRule::Prohibit)});
        linked.push_back(
            {master.masterTable, master.masterFields, link.value("masterFields"), link.at("masterFields")});
        result.validity.masters.push_back(master);
    }
    const QJsonArray referencedBy = integrity.array("referencedBy");
    for (qsizetype i = 0; i < referencedBy.size(); ++i) {
        const Members link(referencedBy[i], integrity.at("referencedBy")[i],
                           {"name", "detailTable", "detailFields", "detailFieldPositions", "index"});
        DetailLink detail;
        detail.name = link.text("name");
        detail.detailTable = link.text("detailTable");
        detail.detailFields = positions(link.array("detailFieldPositions"), link.at("detailFieldPositions"));
        detail.index = link.textOrNull("index");
        linked.push_back(
            {detail.detailTable, detail.detailFields, link.value("detailFields"), link.at("detailFields")});
        result.validity.details.push_back(detail);
    }
    result.validity.masterKey = positionsOfNames(result, integrity.array("key"), integrity.at("key"));
}

Table tableOf(const QJsonValue& json, const Place& place, std::vector<LinkedNames>& linked)
{
    const Members table(json, place,
                        {"name", "formatLevel", "versionByte", "codePage", "effectiveCodePage", "languageDriver",
                         "blockSize", "headerSize", "recordSize", "recordCount", "keyed", "passwordProtected",
                         "nextAutoIncrement", "files", "fields", "indexes", "validity", "referentialIntegrity"},
                        {"codePageSource", "codePageDecodable"});
    Table result;
    result.name = table.text("name");
    readProperties(table, result.properties);
    readFiles(table, result);
    readFields(table, result);
    readIndexes(table, result);
    readValidity(table, result);
    readIntegrity(table, result, linked);
    return result;
}

void checkLinkedNames(const DatabaseModel& model, const std::vector<LinkedNames>& linked)
{
    const LinkedTables tables(model);
    for (const LinkedNames& link : linked) {
        const Table* other = tables.find(link.otherTable);
        const QStringList names = other ? fieldNamesAt(*other, link.positions) : QStringList();
        const QJsonValue expected
            = other ? QJsonValue(QJsonArray::fromStringList(names)) : QJsonValue(QJsonValue::Null);
        if (link.names != expected)
            link.place.fail(other
                                ? QStringLiteral("expected the names of those fields of %1: %2")
                                      .arg(link.otherTable, names.join(QStringLiteral(", ")))
                                : QStringLiteral("expected null: the document does not hold %1").arg(link.otherTable));
    }
}

} // namespace

namespace {

QString parseFaultText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("an object is not closed");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("a member's name is not followed by \":\"");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("an array is not closed");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("values are not separated by \",\"");
    case QJsonParseError::IllegalValue: return QStringLiteral("no JSON value");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("the document ends in a number");
    case QJsonParseError::IllegalNumber: return QStringLiteral("a number that JSON does not allow");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("an escape sequence that JSON does not allow");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("a string that is not UTF-8");
    case QJsonParseError::UnterminatedString: return QStringLiteral("a string is not closed");
    case QJsonParseError::MissingObject: return QStringLiteral("no JSON object");
    case QJsonParseError::DeepNesting: return QStringLiteral("values nested too deeply");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("the document is too large");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("more follows the end of the document");
    default: return QStringLiteral("not JSON");
    }
}

// The offset of the first byte that is not part of a UTF-8 character, or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = quint8(bytes[i]);
        const int length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return i;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((quint8(bytes[i + k]) & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (quint8(bytes[i + k]) & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// "line L, byte B" for an offset into the bytes, both counted from 1.
QString placeOf(const QByteArray& bytes, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    const QByteArrayView before(bytes.constData(), offset);
    return QStringLiteral("line %1, byte %2").arg(before.count('\n') + 1).arg(offset + 1);
}

} // namespace

QString whyNotASavedStructure(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("the file holds no JSON");
    if (const qsizetype bad = firstInvalidUtf8(bytes); bad >= 0)
        return QStringLiteral("not UTF-8 at %1").arg(placeOf(bytes, bad));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const QString where = error.offset < bytes.size()
            ? placeOf(bytes, error.offset)
            : QStringLiteral("the end (line %1, after byte %2)").arg(bytes.count('\n') + 1).arg(bytes.size());
        return QStringLiteral("not JSON: %1, at %2").arg(parseFaultText(error.error), where);
    }
    if (!document.isObject())
        return QStringLiteral("JSON, but no object");
    return QStringLiteral("a JSON object without \"schemaVersion\"");
}

std::optional<QJsonObject> savedStructureDocument(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().contains(QStringLiteral("schemaVersion")))
        return std::nullopt;
    return document.object();
}

DatabaseModel readJsonModel(const QJsonObject& document, const QString& documentName)
{
    const Place top(documentName, QString());
    if (document.contains(QStringLiteral("findings")))
        top.fail(QStringLiteral("a report of tessarune-dump --check, not the structure of a database"));
    if (document.contains(QStringLiteral("changes")))
        top.fail(QStringLiteral("a report of tessarune-dump --diff, not the structure of a database"));
    const Members members(document, top, {"schemaVersion", "database", "tables", "notes"});
    if (members.value("schemaVersion") != QJsonValue(kJsonSchemaVersion))
        members.at("schemaVersion")
            .fail(QStringLiteral("version %1; this program reads version %2")
                      .arg(members.value("schemaVersion").toVariant().toString())
                      .arg(kJsonSchemaVersion));
    const Members database(members.value("database"), members.at("database"), {"argument", "folder"});
    DatabaseModel model;
    model.name = database.text("argument");
    model.folder = database.text("folder");
    const QJsonArray tables = members.array("tables");
    std::vector<LinkedNames> linked;
    for (qsizetype i = 0; i < tables.size(); ++i)
        model.tables.push_back(tableOf(tables[i], members.at("tables")[i], linked));
    model.savedNotes = texts(members.array("notes"), members.at("notes"));
    checkLinkedNames(model, linked);
    return model;
}
