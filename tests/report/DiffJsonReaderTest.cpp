// The reader of saved structures that lets --diff compare a database with
// its JSON: the inverse of the JSON report on every corpus database, and
// strict, with messages that name the document and the place.
#include "tests/support/Corpus.h"
#include "tests/support/TestDatabase.h"

#include "catalogue/DatabaseModel.h"
#include "report/JsonModelReader.h"
#include "report/JsonReport.h"

#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

using namespace fixture;

namespace {

DatabaseModel modelOf(const QString& folder, const QStringList& passwords = {})
{
    Session session;
    for (const QString& password : passwords)
        session.addPassword(password);
    ReadOptions options;
    options.table.judgePrimaryIndex = true; // as --format=json reads
    return readDatabase(session, folder, options);
}

// A document as its text, for readable failures.
QString textOf(const QJsonObject& document)
{
    return QString::fromUtf8(jsonDocumentBytes(document));
}

// The document as it is written and read back from its bytes.
QJsonObject written(const DatabaseModel& model)
{
    return QJsonDocument::fromJson(jsonDocumentBytes(databaseJson(model))).object();
}

// The value with the member or element at path replaced (or, given nothing,
// removed).
QJsonValue changed(const QJsonValue& value, QVariantList path, const std::optional<QJsonValue>& replacement)
{
    const QVariant step = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int index = step.toInt();
        array[index] = path.isEmpty() ? *replacement : changed(array[index], path, replacement);
        return array;
    }
    QJsonObject object = value.toObject();
    const QString key = step.toString();
    if (path.isEmpty() && !replacement)
        object.remove(key);
    else
        object[key] = path.isEmpty() ? *replacement : changed(object[key], path, replacement);
    return object;
}

// A shop whose tables carry validity checks and referential integrity.
QString shopFolder(TestDatabase& database)
{
    TableContents customer = makeTable(QStringLiteral("CUSTOMER.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    customer.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive}};
    customer.details = {{"fk_cust", "ORDERS.DB", {2}, "CustId"}};
    customer.writeValidity = true;
    TableContents orders = makeTable(QStringLiteral("ORDERS.DB"),
                             {{"Id", Type::Long, 4}, {"CustId", Type::Long, 4}, {"Placed", Type::Date, 4}}, 1);
    orders.validity = {{.field = 1, .required = true, .minimum = encodeLong(1)},
                       {.field = 2, .required = false, .defaultValue = encodeDate(QDate(2020, 2, 29))}};
    orders.masters = {{"fk_cust", "CUSTOMER.DB", {2}, {1}, "CustId", true}};
    orders.writeValidity = true;
    database.add(customer);
    database.add(orders);
    return database.path();
}

} // namespace

TEST(DiffJsonReader, ReadsBackEveryCorpusDatabaseExactlyAsItWasWritten)
{
    REQUIRE_CORPUS();
    for (const QString& folder : QDir(corpusDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QJsonObject document = written(modelOf(corpusDir() + QLatin1Char('/') + folder, {QStringLiteral("123")}));
        const DatabaseModel read = readJsonModel(document, folder + QStringLiteral(".json"));
        EXPECT_EQ(textOf(databaseJson(read)), textOf(document)) << folder.toStdString();
        EXPECT_FALSE(read.tables.empty()) << folder.toStdString();
    }
}

TEST(DiffJsonReader, ReadsBackChecksAndLinksOfEveryKind)
{
    TestDatabase database;
    const QJsonObject document = written(modelOf(shopFolder(database)));
    const DatabaseModel read = readJsonModel(document, QStringLiteral("shop.json"));
    EXPECT_EQ(textOf(databaseJson(read)), textOf(document));
    ASSERT_EQ(read.tables.size(), 2u);
    const Table& orders = read.tables[1];
    ASSERT_EQ(orders.validity.fields.size(), 3u);
    EXPECT_EQ(orders.validity.fields[1].minimum, FieldValue(std::int64_t(1)));
    EXPECT_EQ(orders.validity.fields[2].defaultValue, FieldValue(QDate(2020, 2, 29)));
    ASSERT_EQ(orders.validity.masters.size(), 1u);
    EXPECT_EQ(orders.validity.masters[0].detailFields, std::vector<int>{2});
    EXPECT_EQ(orders.validity.masters[0].update, UpdateRule::Cascade);
    EXPECT_EQ(read.tables[0].validity.details[0].detailFields, std::vector<int>{2});
}

TEST(DiffJsonReader, RefusesWhatTheReportDoesNotWriteAndSaysWhere)
{
    TestDatabase database;
    const QJsonObject document = written(modelOf(shopFolder(database)));
    const struct {
        QVariantList path;
        std::optional<QJsonValue> replacement; // nothing: the member is removed
        const char* message;
    } cases[] = {
        {{"schemaVersion"}, QJsonValue(2), "schemaVersion: version 2; this program reads version 1"},
        {{"notes"}, std::nullopt, "the member \"notes\" is missing"},
        {{"tables", 0, "fields", 0, "type"}, std::nullopt, "tables[0].fields[0]: the member \"type\" is missing"},
        {{"tables", 0, "fields", 0, "type"},
         QJsonValue("Z"),
         "tables[0].fields[0].type: \"Z\" is not a Paradox type letter"},
        {{"tables", 0, "fields", 1, "size"},
         QJsonValue("20"),
         "tables[0].fields[1].size: expected a whole number, found a string"},
        {{"tables", 0, "fields", 1, "position"}, QJsonValue(1), "tables[0].fields[1].position: 1 is outside 2 to 2"},
        {{"tables", 0, "dataType"}, QJsonValue("ftString"), "tables[0]: unknown member \"dataType\""},
        {{"tables", 0, "fields", 1, "dataType"},
         QJsonValue("ftText"),
         "tables[0].fields[1].dataType: \"ftText\" is not a field type"},
        {{"tables", 0, "indexes", 1, "caseInsensitive"},
         QJsonValue(false),
         "tables[0].indexes[1].caseInsensitive: disagrees with the options"},
        {{"tables", 0, "indexes", 1, "options", 0},
         QJsonValue("ixSparse"),
         "tables[0].indexes[1].options[0]: \"ixSparse\" is not an index option"},
        {{"tables", 0, "indexes", 1, "name"},
         QJsonValue("ByCity"),
         "tables[0].indexes[1].name: \"ByCity\" is not how the index is listed (\"ByName\")"},
        {{"tables", 0, "files", "table"},
         QJsonValue("ORDERS.DB"),
         "tables[0].files.table: \"ORDERS.DB\" is not the table's name \"CUSTOMER.DB\""},
        {{"tables", 1, "validity", "status"},
         QJsonValue("fresh"),
         "tables[1].validity.status: \"fresh\" is not one of absent, current, old-format, out-of-date, damaged"},
        {{"tables", 1, "fields", 0, "checks"},
         std::nullopt,
         "tables[1].fields: 2 of the 3 fields have checks; a validity file gives them all or none"},
        {{"tables", 1, "fields", 1, "checks", "minimum"},
         QJsonValue("1"),
         "tables[1].fields[1].checks.minimum: expected a whole number, found a string"},
        {{"tables", 1, "fields", 2, "checks", "default"},
         QJsonValue("2020-02-30"),
         "tables[1].fields[2].checks.default: \"2020-02-30\" is not an ISO 8601 date"},
        {{"tables", 1, "fields", 2, "checks", "default"},
         QJsonValue(QJsonObject{{"hex", "00"}}),
         "tables[1].fields[2].checks.default: raw bytes for a field of type D"},
        {{"tables", 1, "referentialIntegrity", "references", 0, "fields", 0},
         QJsonValue("Nope"),
         "tables[1].referentialIntegrity.references[0].fields[0]: \"Nope\" names no field of the table"},
        {{"tables", 1, "referentialIntegrity", "references", 0, "masterFields"},
         QJsonValue(QJsonArray{"Name"}),
         "tables[1].referentialIntegrity.references[0].masterFields: expected the names of those fields of "
         "CUSTOMER.DB: Id"},
        {{"tables", 1, "referentialIntegrity", "references", 0, "onDelete"},
         QJsonValue("cascade"),
         "tables[1].referentialIntegrity.references[0].onDelete: \"cascade\" is not one of prohibit"},
        {{"tables", 0, "referentialIntegrity", "referencedBy", 0, "detailFields"},
         QJsonValue(QJsonValue::Null),
         "tables[0].referentialIntegrity.referencedBy[0].detailFields: expected the names of those fields of "
         "ORDERS.DB: CustId"},
    };
    for (const auto& test : cases) {
        const QJsonObject broken = changed(document, test.path, test.replacement).toObject();
        try {
            readJsonModel(broken, QStringLiteral("saved.json"));
            ADD_FAILURE() << "read without complaint: " << test.message;
        } catch (const JsonModelError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("saved.json: ") + QLatin1String(test.message));
        }
    }
    // The model left after a complaint-free read is the one written.
    EXPECT_EQ(textOf(databaseJson(readJsonModel(document, QStringLiteral("saved.json")))), textOf(document));
}

TEST(DiffJsonReader, TellsASavedStructureFromOtherFilesByItsContent)
{
    const struct {
        QByteArray bytes;
        bool structure;
    } cases[] = {
        {"{\"schemaVersion\": 1, \"tables\": []}", true},
        {"{\"schemaVersion\": 7}", true}, // the reader then says which versions it reads
        {"{\"tables\": []}", false},
        {"[1, 2]", false},
        {"{\"schemaVersion\": 1, \"tab", false},
        {"SQLite format 3", false},
        {"", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(savedStructureDocument(test.bytes).has_value(), test.structure) << test.bytes.toStdString();
}
