// tessarune-dump --format=json: valid against the shipped schema on every
// corpus database, the same bytes on every run, and the values the files hold.
#include "engine/Session.h"
#include "report/JsonReport.h"
#include "report/JsonValues.h"
#include "report/JsonWriter.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/JsonDocuments.h"
#include "tests/support/SchemaValidation.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

QJsonObject tableNamed(const QJsonObject& database, const QString& name)
{
    for (const QJsonValue& table : database[QStringLiteral("tables")].toArray()) {
        if (table[QStringLiteral("name")].toString() == name)
            return table.toObject();
    }
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

QJsonObject fieldNamed(const QJsonObject& table, const QString& name)
{
    for (const QJsonValue& field : table[QStringLiteral("fields")].toArray()) {
        if (field[QStringLiteral("name")].toString() == name)
            return field.toObject();
    }
    ADD_FAILURE() << "no field " << name.toStdString();
    return {};
}

// The corpus databases as JSON, keyed by folder; protected tables open with
// the password their test files use.
std::map<QString, QByteArray> corpusAsJson(const QString& configHome)
{
    writePasswordSettings(configHome, QStringLiteral("123"));
    std::map<QString, QByteArray> documents;
    for (const QString& folder : corpusDatabases()) {
        const DumpRun run = runDumpWith({QStringLiteral("--format=json"), corpusDir() + QLatin1Char('/') + folder},
                                        configHome);
        EXPECT_EQ(run.exitCode, 0) << folder.toStdString() << ": " << run.err.toStdString();
        documents[folder] = run.out;
    }
    return documents;
}

} // namespace

TEST(JsonReport, EveryCorpusDatabaseValidatesAgainstTheSchemaAndRepeatsByteForByte)
{
    REQUIRE_CORPUS();
    QTemporaryDir work;
    const std::map<QString, QByteArray> first = corpusAsJson(work.path() + QStringLiteral("/config"));
    const std::map<QString, QByteArray> second = corpusAsJson(work.path() + QStringLiteral("/config"));
    QStringList files;
    for (const auto& [folder, json] : first) {
        EXPECT_EQ(json, second.at(folder)) << folder.toStdString() << ": two runs differ";
        QFile file(work.path() + QLatin1Char('/') + folder + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        files << file.fileName();
    }
    expectValidAgainstSchema("tessarune-dump.schema.json", files);
}

namespace {

// One hand-checked value of a corpus validity file, as JSON.
struct Fragment {
    const char* database;
    const char* table;
    const char* field;
    const char* key;
    QJsonValue expected;
};

} // namespace

TEST(JsonReport, CorpusValidityChecksShowWhatTheFilesHold)
{
    REQUIRE_CORPUS();
    const Fragment fragments[] = {
        {"kinodemo", "PLACE.DB", "PLACE_ROW", "minimum", 1},
        {"kinodemo", "TARIFZ.DB", "TARIFZ_COST", "minimum", 0},
        {"ratarske", "Stavke_naloga.DB", "PDV", "maximum", 100},
        {"kinodemo", "SEANS.DB", "SEANS_HOUR", "maximum", 23},
        {"ra2", "Sensors.DB", "PollingPriority", "default", 3},
        {"kinodemo", "FILM.DB", "FILM_LEN", "default", 180},
        {"kinodemo", "FILM.DB", "FILM_START", "default", QStringLiteral("2002-01-01")},
        {"kinodemo", "FILM.DB", "FILM_FINISH", "default", QStringLiteral("9992-12-31")},
        {"kinodemo", "TARIFPL.DB", "TARIFPL_BGCOLOR", "default", 12632256},
        {"kinodemo", "TARIFPL.DB", "TARIFPL_FREE", "default", false},
        {"demarket", "Produto.DB", "Quant", "default", 1.0},
        {"pdx_fields", "logical.db", "BOOL", "default", true},
        {"ratarske", "VCU_status.DB", "Boja", "default", QStringLiteral("0")},
        // The tables say code page 1252; the text was typed in 1251.
        {"kinodemo", "FILM.DB", "FILM_NAM", "default", QString::fromUtf8("Íîâûé ôèëüì")},
        {"pdx_areas", "ZIPCODES.DB", "Zip", "picture", QStringLiteral("#####")},
        {"pdx_joins", "multiple.db", "A", "picture", QStringLiteral("[(*3{#}) ]*3{#}-*4{#}")},
        {"dbsamples", "Firstb.db", "BirthDay", "picture", QStringLiteral("  .  .")},
        {"pdx_mtdemo", "FILMS.DB", "Year", "minimum", 1900},
        {"pdx_mtdemo", "FILMS.DB", "Year", "picture", QStringLiteral("####")},
        {"pdx_joins", "origin.db", "FK", "lookup",
         QJsonObject{{"table", "destination.db"}, {"fillAllFields", false}, {"help", true}}},
        {"kinodemo", "FILM.DB", "FILM_GENRE", "lookup",
         QJsonObject{{"table", "GENRE.DB"}, {"fillAllFields", false}, {"help", true}}},
        {"pdx_mtdemo", "EMPLOYEE.DB", "Store #", "lookup",
         QJsonObject{{"table", "STORE.DB"}, {"fillAllFields", true}, {"help", true}}},
    };
    std::map<QString, QJsonObject> databases;
    QTemporaryDir config;
    for (const Fragment& fragment : fragments) {
        const QString folder = QLatin1String(fragment.database);
        if (!databases.contains(folder)) {
            const DumpRun run = runDumpWith({QStringLiteral("--format=json"), corpusFolder(fragment.database)},
                                            config.path());
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            databases[folder] = parsedObject(run.out);
        }
        const QJsonObject field = fieldNamed(tableNamed(databases[folder], QLatin1String(fragment.table)),
                                             QString::fromUtf8(fragment.field));
        EXPECT_EQ(field[QStringLiteral("checks")][QLatin1String(fragment.key)], fragment.expected)
            << fragment.database << "/" << fragment.table << " " << fragment.field << " " << fragment.key;
    }
}

TEST(JsonReport, CorpusReferentialIntegrityNamesBothSides)
{
    REQUIRE_CORPUS();
    QTemporaryDir config;
    const DumpRun joins = runDumpWith({QStringLiteral("--format=json"), corpusFolder("pdx_joins")}, config.path());
    ASSERT_EQ(joins.exitCode, 0) << joins.err.toStdString();
    const QJsonObject database = parsedObject(joins.out);

    const QJsonArray fk1
        = tableNamed(database,
                     QStringLiteral("fk1.db"))[QStringLiteral("referentialIntegrity")][QStringLiteral("references")]
              .toArray();
    ASSERT_EQ(fk1.size(), 1);
    EXPECT_EQ(fk1[0].toObject(),
              (QJsonObject{{"name", "reference"},
                           {"fields", QJsonArray{"FK"}},
                           {"masterTable", "primary.db"},
                           {"masterFields", QJsonArray{"ID"}},
                           {"masterFieldPositions", QJsonArray{1}},
                           {"index", "FK"},
                           {"onUpdate", "cascade"},
                           {"onDelete", "prohibit"}}));
    // fk4.val was written when the table's third field was named B, not B1:
    // its two-field reference to two.db is not in force.
    const QJsonObject fk4 = tableNamed(database, QStringLiteral("fk4.db"));
    EXPECT_EQ(fk4[QStringLiteral("validity")][QStringLiteral("status")], QStringLiteral("out-of-date"));
    EXPECT_TRUE(fk4[QStringLiteral("referentialIntegrity")][QStringLiteral("references")].toArray().isEmpty());
    const QJsonArray fk2
        = tableNamed(database,
                     QStringLiteral("fk2.db"))[QStringLiteral("referentialIntegrity")][QStringLiteral("references")]
              .toArray();
    ASSERT_EQ(fk2.size(), 1);
    EXPECT_EQ(fk2[0][QStringLiteral("onUpdate")], QStringLiteral("prohibit"));

    const QJsonObject primary
        = tableNamed(database, QStringLiteral("primary.db"))[QStringLiteral("referentialIntegrity")].toObject();
    QStringList dependents;
    for (const QJsonValue& link : primary[QStringLiteral("referencedBy")].toArray())
        dependents << link[QStringLiteral("name")].toString() + QLatin1Char('/')
                + link[QStringLiteral("detailTable")].toString();
    EXPECT_EQ(dependents,
              QStringList({"fk_multiple_primary/multiple.DB", "reference/fk2.DB", "reference/fk3.db",
                           "reference/fk1.DB", "fk2/multiple.DB"}));
    EXPECT_EQ(primary[QStringLiteral("key")].toArray(), QJsonArray{"ID"});
}

TEST(JsonReport, ValuesOfEveryKindAreWrittenAsQtWritesThem)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<FieldValue, QJsonValue> cases[] = {
        {BlankValue{}, QJsonValue::Null},
        {std::int64_t(-23), -23},
        {0.5, 0.5},
        {DecimalValue{QStringLiteral("-12.30")}, -12.3},
        {true, true},
        {QStringLiteral("text"), QStringLiteral("text")},
        {QDate(2002, 1, 1), QStringLiteral("2002-01-01")},
        {QTime(14, 8, 12, 140), QStringLiteral("14:08:12.140")},
        {QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC), QStringLiteral("2020-02-01T01:00:01.000")},
        {QByteArray("\x01\xab", 2), QJsonObject{{"hex", "01ab"}}},
        {UndecodedValue{QByteArray("\x7f", 1)}, QJsonObject{{"undecoded", "7f"}}},
        // Numbers as Qt writes them: whole ones up to 2^53 without a
        // fraction or an exponent, others at their shortest, none for what
        // JSON has no number for.
        {1.0, 1.0},
        {-0.0, -0.0},
        {9007199254740992.0, 9007199254740992.0},
        {-9007199254740992.0, -9007199254740992.0},
        {1e18, 1e18},
        {1e15, 1e15},
        {123456.789, 123456.789},
        {2.5e-7, 2.5e-7},
        {-1e300, -1e300},
        {infinity, QJsonValue::Null},
        {std::numeric_limits<double>::quiet_NaN(), QJsonValue::Null},
        {DecimalValue{QStringLiteral("12345678901234567890")}, 12345678901234567890.0},
        {std::int64_t(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min()},
        // Text with each character JSON escapes, and others it does not.
        {QStringLiteral("\"\\/\b\f\n\r\t\x01\x1f\x7f") + QChar(0x2028) + QChar(0xD800) + QStringLiteral("\u00e9"),
         QStringLiteral("\"\\/\b\f\n\r\t\x01\x1f\x7f") + QChar(0x2028) + QChar(0xD800) + QStringLiteral("\u00e9")},
    };
    for (const auto& [value, expected] : cases) {
        const QString text = jsonValueText(value);
        EXPECT_EQ(text.toUtf8(), qtWrittenValue(expected)) << text.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().at(0), expected) << text.toStdString();
    }
}

namespace {

// A name written as the value of a member, as the reports write names.
QByteArray writtenName(const QString& name)
{
    JsonWriter writer;
    writer.beginObject().key("name").value(name).endObject();
    return QByteArray(writer.text().data(), qsizetype(writer.text().size()));
}

} // namespace

TEST(JsonReport, ControlCharactersInNamesAreEscapedAsJson)
{
    const QJsonObject document{{QStringLiteral("name"), QString::fromUtf8("a\nb\x1b[31m\x7f\u0085\u2028")}};
    const QByteArray json = writtenName(document[QStringLiteral("name")].toString());
    for (const char* raw : {"\n"
                            "b",
                            "\x1b", "\x7f", "\xc2\x85", "\xe2\x80\xa8"})
        EXPECT_FALSE(json.contains(raw)) << json.toStdString();
    EXPECT_TRUE(json.contains("a\\nb\\u001b[31m\\u007f\\u0085\\u2028")) << json.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(json).object(), document) << "the escapes read back as the same name";
}

TEST(JsonReport, FormatCharactersAndC1ControlsAreWrittenAsJsonEscapesAndReadBackAlike)
{
    const QString name = QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("gpj") + QChar(0x200B) + QChar(0x9B)
        + QChar(0x7F) + QChar(0x2028) + QString::fromUcs4(U"\U000E0041") + QString::fromUtf8("é\xd7\xa9");
    const QByteArray bytes = writtenName(name);
    EXPECT_TRUE(bytes.contains("invoice\\u202egpj\\u200b\\u009b\\u007f\\u2028\\udb40\\udc41\xc3\xa9\xd7\xa9"))
        << bytes.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object().value(QStringLiteral("name")).toString(), name);
}

namespace {

// The report's bytes are what Qt's writer makes of the same document, with
// a table for each of the model's.
void expectWrittenAsQtWrites(const DatabaseModel& model, const std::string& what)
{
    const QByteArray bytes = jsonReportBytes(model);
    const QJsonObject document = parsedObject(bytes);
    EXPECT_EQ(bytes, qtWrittenDocument(document)) << what;
    EXPECT_EQ(std::size_t(document[QStringLiteral("tables")].toArray().size()), model.tables.size()) << what;
}

DatabaseModel corpusModel(const QString& folder)
{
    Session session;
    session.addPassword(QStringLiteral("123"));
    ReadOptions options;
    options.table.judgePrimaryIndex = true; // as --format=json reads
    return readDatabase(session, corpusDir() + QLatin1Char('/') + folder, options);
}

} // namespace

TEST(JsonReport, StreamedReportIsTheWholeDocumentOnEveryCorpusDatabase)
{
    REQUIRE_CORPUS();
    for (const QString& folder : corpusDatabases()) {
        const DatabaseModel model = corpusModel(folder);
        ASSERT_FALSE(model.tables.empty()) << folder.toStdString();
        expectWrittenAsQtWrites(model, folder.toStdString());
    }
}

TEST(JsonReport, StreamedReportIsTheWholeDocumentOfTenThousandTables)
{
    // The corpus tables again and again under names of their own, as the
    // benchmarks' database holds them: links then name tables it lacks.
    REQUIRE_CORPUS();
    std::vector<Table> corpusTables;
    for (const QString& folder : corpusDatabases()) {
        for (Table& table : corpusModel(folder).tables)
            corpusTables.push_back(std::move(table));
    }
    DatabaseModel model;
    model.name = model.folder = QStringLiteral("/srv/tables-10000");
    for (int i = 0; i < 10000; ++i) {
        Table table = corpusTables[std::size_t(i) % corpusTables.size()];
        table.name = QStringLiteral("T%1.DB").arg(i, 6, 10, QLatin1Char('0'));
        model.tables.push_back(std::move(table));
    }
    expectWrittenAsQtWrites(model, "10,000 tables");
}

TEST(JsonReport, StreamedReportIsTheWholeDocumentForEdgeCases)
{
    // Names that are escaped, in every place the streamed parts come from.
    const QString hostile = QStringLiteral("a\n\x7f\"\\/") + QChar(0x2028) + QChar(0x9B) + QChar(0xDC00)
        + QString::fromUcs4(U"\U000E0041é");
    const auto tableNamed = [&](const QString& name, const QStringList& fields) {
        Table table;
        table.name = name;
        table.companions.secondaryIndexes = {name + QStringLiteral(".X02")};
        table.companions.validity = hostile + QStringLiteral(".VAL");
        table.properties.languageDriver = hostile;
        for (const QString& field : fields) {
            TFieldDef def;
            def.FieldNo = int(table.fields.size()) + 1;
            def.Name = field;
            table.fields.push_back(def);
            table.physicalFields.push_back({1, 10});
        }
        return table;
    };
    DatabaseModel none;
    DatabaseModel notesOnly;
    notesOnly.name = hostile;
    notesOnly.folder = QStringLiteral("/tmp/") + hostile;
    notesOnly.savedNotes = {hostile, QStringLiteral("\"quoted\" \\ note")};
    DatabaseModel tables = notesOnly;
    Table checked = tableNamed(hostile + QStringLiteral(".DB"), {hostile, QStringLiteral("Id")});
    checked.properties.recordCount = std::numeric_limits<std::uint32_t>::max();
    checked.properties.nextAutoIncrement = std::uint64_t(std::numeric_limits<std::uint32_t>::max()) + 1;
    checked.properties.codePage = 1252;
    checked.validity.status = ValidityStatus::Damaged;
    checked.validity.problem = hostile;
    FieldChecks text;
    text.minimum = QString(hostile);
    text.picture = hostile;
    text.lookup = TableLookup{hostile, true, false};
    FieldChecks number;
    number.markedRequired = true;
    number.minimum = -0.0;
    number.maximum = 1e300;
    number.defaultValue = std::numeric_limits<double>::quiet_NaN();
    checked.validity.fields = {text, number};
    checked.validity.masterKey = {2, 7};
    checked.validity.masters = {
        {hostile, QStringLiteral("LAST.DB"), {1}, {1}, hostile, UpdateRule::Cascade},
        {QStringLiteral("gone"), QStringLiteral("ABSENT.DB"), {2}, {3}, {}, UpdateRule::Prohibit}};
    checked.validity.details = {{hostile, QStringLiteral("EMPTY.DB"), {1}, {}}};
    TIndexDef index;
    index.Name = hostile;
    index.Fields = hostile + QStringLiteral(";Id");
    index.Options = {TIndexOption::ixUnique, TIndexOption::ixCaseInsensitive};
    checked.indexes = {index};
    checked.indexFiles = {{hostile + QStringLiteral(".X02"), false}};
    tables.tables = {checked, tableNamed(QStringLiteral("EMPTY.DB"), {}),
                     tableNamed(QStringLiteral("LAST.DB"), {hostile})};
    for (const DatabaseModel* model : {&none, &notesOnly, &tables})
        expectWrittenAsQtWrites(*model, model->name.toStdString());
}
