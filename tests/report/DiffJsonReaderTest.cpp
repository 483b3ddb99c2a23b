// The reader of saved structures that lets --diff compare a database with
// its JSON: the inverse of the JSON report on every corpus database, and
// strict, with messages that name the document and the place.
#include "catalogue/DatabaseModel.h"
#include "report/JsonModelReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/JsonDocuments.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

using namespace fixture;

namespace {

// Reads the folder through a session of its own. The passwords have to be added before
// readDatabase meets a protected table.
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
    // This text comes from Qt's way of writing a document, the one of a model from the report's
    // own writer. Comparing the two therefore also requires both to lay out the JSON alike.
    return QString::fromUtf8(qtWrittenDocument(document));
}

// A model as its document, for readable failures.
QString textOf(const DatabaseModel& model)
{
    return QString::fromUtf8(jsonReportBytes(model));
}

// The document as it is written and read back from its bytes.
QJsonObject written(const DatabaseModel& model)
{
    // Goes through the bytes on purpose, so that whatever does not survive writing and parsing is
    // already lost from the document compared.
    return parsedObject(jsonReportBytes(model));
}

// The model read back from the document as it is saved.
DatabaseModel readBack(const QJsonObject& document, const QString& documentName)
{
    // Takes both steps --diff needs: recognising the bytes as a saved structure, then building the
    // model. Failing the first throws logic_error, which the tests expecting JsonModelError do not
    // catch, so the two failures cannot be confused.
    std::optional<SavedStructure> structure = savedStructureDocument(qtWrittenDocument(document));
    if (!structure)
        throw std::logic_error("not a saved structure");
    return readJsonModel(std::move(*structure), documentName);
}

// The value with the member or element at path replaced (or, given nothing,
// removed).
QJsonValue changed(const QJsonValue& value, QVariantList path, const std::optional<QJsonValue>& replacement)
{
    // Takes one step off its own copy of the path and calls itself for the rest, so the path must
    // not be empty. Each level changes a copy and returns it, which leaves the caller's document
    // whole for the next case.
    const QVariant step = path.takeFirst();
    // The index must exist already. The cases that remove something all end in a member of an
    // object, which is handled below.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int index = step.toInt();
        array[index] = path.isEmpty() ? *replacement : changed(array[index], path, replacement);
        return array;
    }
    QJsonObject object = value.toObject();
    const QString key = step.toString();
    // A key that is absent gets added by the assignment. That is how {"tables", 0, "dataType"}
    // plants a member the reader does not know.
    if (path.isEmpty() && !replacement)
        object.remove(key);
    else
        object[key] = path.isEmpty() ? *replacement : changed(object[key], path, replacement);
    return object;
}

// A shop whose tables carry validity checks and referential integrity.
QString shopFolder(TestDatabase& database)
{
    TableContents customer = makeTable(QStringLiteral("CUSTOMER.DB"),
                                       {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    // Listed second in the document, as indexes[1], which is where the refusal cases look for
    // ByName.
    customer.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive}};
    // The customer's side of the link whose other side is in orders.masters. Field numbers in
    // links count from 1, so {2} is CustId in ORDERS.DB.
    customer.details = {{"fk_cust", "ORDERS.DB", {2}, "CustId"}};
    customer.writeValidity = true;
    TableContents orders = makeTable(QStringLiteral("ORDERS.DB"),
                                     {{"Id", Type::Long, 4}, {"CustId", Type::Long, 4}, {"Placed", Type::Date, 4}}, 1);
    // Here .field counts from 0, unlike the numbers in links: field 1 is CustId, with a minimum of
    // 1, and field 2 is Placed, with its default date. Id is given nothing, yet the report writes
    // checks for all three fields.
    orders.validity = {{.field = 1, .required = true, .minimum = encodeLong(1)},
                       {.field = 2, .required = false, .defaultValue = encodeDate(QDate(2020, 2, 29))}};
    // Field 2 of this table, CustId, points to field 1 of CUSTOMER.DB, Id. The names must agree
    // with customer.details, as the document writes the link on both tables.
    orders.masters = {{"fk_cust", "CUSTOMER.DB", {2}, {1}, "CustId", true}};
    orders.writeValidity = true;
    // The tests below address CUSTOMER.DB as tables[0] and ORDERS.DB as tables[1].
    database.add(customer);
    database.add(orders);
    return database.path();
}

} // namespace

TEST(DiffJsonReader, ReadsBackEveryCorpusDatabaseExactlyAsItWasWritten)
{
    REQUIRE_CORPUS();
    for (const QString& folder : corpusDatabases()) {
        const QJsonObject document = written(modelOf(corpusDir() + QLatin1Char('/') + folder, {QStringLiteral("123")}));
        const DatabaseModel read = readBack(document, folder + QStringLiteral(".json"));
        EXPECT_EQ(textOf(read), textOf(document)) << folder.toStdString();
        // Two empty documents would compare equal as well, so the tables are checked for on their
        // own.
        EXPECT_FALSE(read.tables.empty()) << folder.toStdString();
    }
}

TEST(DiffJsonReader, ReadsADocumentAPieceAtATimeAsFromItsBytes)
{
    REQUIRE_CORPUS();
    for (const QString& folder : corpusDatabases()) {
        const QByteArray bytes = jsonReportBytes(modelOf(corpusDir() + QLatin1Char('/') + folder, {"123"}));
        // Pieces of one byte put a break at every possible place, inside names, escapes and
        // multi-byte characters; 4096 gives breaks far apart.
        for (const qsizetype piece : {1, 4096}) {
            qsizetype at = 0;
            // Hands out the next bytes, never more than the reader has room for, and returns 0
            // once they are used up. With room enough, 10000 bytes in pieces of 4096 come as 4096,
            // 4096, 1808 and then 0.
            const auto source = [&](char* into, qsizetype most) {
                const qsizetype count = std::min({piece, most, bytes.size() - at});
                std::memcpy(into, bytes.constData() + at, std::size_t(count));
                at += count;
                return count;
            };
            std::optional<SavedStructure> structure = savedStructureDocument(source);
            ASSERT_TRUE(structure) << folder.toStdString();
            // Compares the raw bytes, so a character split between two pieces has to come out
            // whole.
            EXPECT_EQ(jsonReportBytes(readJsonModel(std::move(*structure), folder)), bytes)
                << folder.toStdString() << " in pieces of " << piece;
        }
    }
}

TEST(DiffJsonReader, ReadsBackChecksAndLinksOfEveryKind)
{
    TestDatabase database;
    const QJsonObject document = written(modelOf(shopFolder(database)));
    const DatabaseModel read = readBack(document, QStringLiteral("shop.json"));
    EXPECT_EQ(textOf(read), textOf(document));
    ASSERT_EQ(read.tables.size(), 2u);
    const Table& orders = read.tables[1];
    // Three entries although the fixture sets checks on two fields: a validity file covers all
    // fields or none.
    ASSERT_EQ(orders.validity.fields.size(), 3u);
    // The values come back in the type of their field, a 64-bit integer for Long and a QDate for
    // Date, although JSON holds the date as text.
    EXPECT_EQ(orders.validity.fields[1].minimum, FieldValue(std::int64_t(1)));
    EXPECT_EQ(orders.validity.fields[2].defaultValue, FieldValue(QDate(2020, 2, 29)));
    ASSERT_EQ(orders.validity.masters.size(), 1u);
    // The document names the fields of a link and the reader turns the names back into numbers
    // from 1, so CustId becomes 2. The last check finds the same number from the customer's side.
    EXPECT_EQ(orders.validity.masters[0].detailFields, std::vector<int>{2});
    EXPECT_EQ(orders.validity.masters[0].update, UpdateRule::Cascade);
    EXPECT_EQ(read.tables[0].validity.details[0].detailFields, std::vector<int>{2});
}

TEST(DiffJsonReader, RefusesWhatTheReportDoesNotWriteAndSaysWhere)
{
    TestDatabase database;
    const QJsonObject document = written(modelOf(shopFolder(database)));
    // Each case spoils one place of a valid document, so the complaint can only be about that
    // place. Some values are wrong only beside others: a position of 1 is refused for the second
    // field, which allows just 2 to 2, and masterFields must match what the link's other table
    // has.
    const struct {
        QVariantList path;
        std::optional<QJsonValue> replacement; // nothing: the member is removed
        // The place in the message is the path of the case, except where a member is missing or
        // unknown: then it is the object around it. Removing the type gives tables[0].fields[0], a
        // bad type gives tables[0].fields[0].type.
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
            // Even the document with schemaVersion 2 must be recognised as a saved structure
            // first; otherwise readBack throws logic_error, which is not caught here.
            readBack(broken, QStringLiteral("saved.json"));
            ADD_FAILURE() << "read without complaint: " << test.message;
        } catch (const JsonModelError& error) {
            // The whole message is compared, including the document's name in front, which is the
            // one passed to readBack.
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("saved.json: ") + QLatin1String(test.message));
        }
    }
    // The model left after a complaint-free read is the one written.
    EXPECT_EQ(textOf(readBack(document, QStringLiteral("saved.json"))), textOf(document));
}

TEST(DiffJsonReader, TellsASavedStructureFromOtherFilesByItsContent)
{
    const struct {
        QByteArray bytes;
        // Says whether the bytes are recognised, not whether they can be read. The first document
        // passes although it lacks the notes that readJsonModel insists on, while one cut off in
        // the middle fails despite its schemaVersion.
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

namespace {

// A document of the members given, each a name and its JSON, in their order.
QByteArray documentWith(const std::vector<std::pair<const char*, QByteArray>>& members)
{
    // Put together as text because a QJsonObject keeps one value per name and sorts its members,
    // while the cases need a repeated "tables" and an order of their own. The text is longer than
    // 1 once a member is in, which decides on the comma: a with 1 and b with 2 give {"a": 1, "b":
    // 2}.
    QByteArray text = "{";
    for (const auto& [name, json] : members)
        text += (text.size() > 1 ? ", \"" : "\"") + QByteArray(name) + "\": " + json;
    return text + "}";
}

QByteArray compact(const QJsonValue& value)
{
    return qtWrittenValue(value);
}

} // namespace

TEST(DiffJsonReader, ReadsTheTablesAsTheyAreParsedAndSaysWhatIsWrongInTheOrderOfTheDocument)
{
    TestDatabase database;
    const QJsonObject shop = written(modelOf(shopFolder(database)));
    // The shop's tables without their links, which name each other.
    QJsonArray tables;
    // Most cases hold only one of the two tables, and a link to a table that is not in the
    // document would bring in a complaint of its own.
    for (const QJsonValue& table : shop[QStringLiteral("tables")].toArray()) {
        QJsonObject unlinked = table.toObject();
        QJsonObject integrity = unlinked[QStringLiteral("referentialIntegrity")].toObject();
        integrity[QStringLiteral("references")] = integrity[QStringLiteral("referencedBy")] = QJsonArray{};
        // toObject() gave a copy, so the emptied links have to be stored back into the table.
        unlinked[QStringLiteral("referentialIntegrity")] = integrity;
        tables.append(unlinked);
    }
    // ORDERS.DB without a required member: a table that parses as JSON but cannot be read. The
    // cases differ in whether that matters to the result.
    QJsonObject brokenTable = tables[1].toObject();
    brokenTable.remove(QStringLiteral("keyed"));
    const QByteArray head = compact(shop[QStringLiteral("database")]);
    // The QJsonArray parameter lets the cases list their tables in braces; given straight to
    // compact, a single table would be written as an object and not as an array of one.
    const auto tablesOf = [&](const QJsonArray& list) { return compact(list); };
    // The last "tables" member is the one that counts, even if it is empty or no array, and a bad
    // table in an earlier one is forgotten. Where a bad table meets a second fault, another
    // version or an unknown member is reported ahead of it, but the table comes ahead of wrong
    // notes.
    const struct {
        const char* what;
        QByteArray document;
        // Nothing here means the document is not even recognised, as with the one that loses its
        // closing brace to chopped(1). An empty list beside a message only marks it as recognised,
        // since reading it should throw before names are compared.
        std::optional<QStringList> tables; // nothing: not read
        const char* message; // of a document that is read, what is wrong with it
    } cases[] = {
        {"the last array of tables counts",
         documentWith({{"tables", tablesOf({tables[0]})},
                       {"database", head},
                       {"notes", "[]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf({tables[1]})}}),
         QStringList{"ORDERS.DB"}, nullptr},
        {"a table that cannot be read counts only in the array that counts",
         documentWith({{"tables", tablesOf({brokenTable})},
                       {"database", head},
                       {"notes", "[]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf({tables[0]})}}),
         QStringList{"CUSTOMER.DB"}, nullptr},
        {"the last array of tables may be empty",
         documentWith({{"database", head},
                       {"notes", "[]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf(tables)},
                       {"tables", "[]"}}),
         QStringList{}, nullptr},
        {"the last of the tables' members is no array",
         documentWith({{"database", head},
                       {"notes", "[]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf(tables)},
                       {"tables", "{}"}}),
         QStringList{}, "tables: expected an array, found an object"},
        {"a table that cannot be read before the end of the JSON",
         documentWith(
             {{"database", head}, {"notes", "[]"}, {"schemaVersion", "1"}, {"tables", tablesOf({brokenTable})}})
             .chopped(1),
         std::nullopt, nullptr},
        {"a table that cannot be read in a document of another version",
         documentWith(
             {{"database", head}, {"notes", "[]"}, {"schemaVersion", "2"}, {"tables", tablesOf({brokenTable})}}),
         QStringList{}, "schemaVersion: version 2; this program reads version 1"},
        {"a table that cannot be read in a document with a member too many",
         documentWith({{"database", head},
                       {"extra", "1"},
                       {"notes", "[]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf({brokenTable})}}),
         QStringList{}, "unknown member \"extra\""},
        {"a table that cannot be read, then notes that are wrong",
         documentWith({{"database", head},
                       {"notes", "[1]"},
                       {"schemaVersion", "1"},
                       {"tables", tablesOf({tables[0], brokenTable})}}),
         QStringList{}, "tables[1]: the member \"keyed\" is missing"},
    };
    for (const auto& test : cases) {
        std::optional<SavedStructure> structure = savedStructureDocument(test.document);
        // Must stop the test on a mismatch, as the lines below use the structure and the expected
        // names only after checking one of them.
        ASSERT_EQ(structure.has_value(), test.tables.has_value()) << test.what;
        if (!structure)
            continue;
        try {
            const DatabaseModel model = readJsonModel(std::move(*structure), QStringLiteral("saved.json"));
            QStringList names;
            for (const Table& table : model.tables)
                names << table.name;
            EXPECT_EQ(names, *test.tables) << test.what;
            // Reached only when reading succeeded, so a case that expects a message fails here.
            EXPECT_EQ(test.message, nullptr) << test.what;
        } catch (const JsonModelError& error) {
            // For a case without a message QLatin1String takes the null pointer as an empty text,
            // so an unexpected complaint fails the comparison and is shown in full.
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("saved.json: ") + QLatin1String(test.message))
                << test.what;
        }
    }
}
