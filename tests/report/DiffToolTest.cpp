// tessarune-dump --diff: each kind of change between two fixture databases,
// the same whether a side is a folder or its saved JSON, a database the same
// as itself, JSON valid against its schema, and the exit codes of diff.
#include "report/DiffChanges.h"
#include "report/DiffReport.h"
#include "report/ReportOutput.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/JsonDocuments.h"
#include "tests/support/SchemaValidation.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace fixture;

namespace {

// Builds small table folders, runs the dump program on them as a process, and checks exit code,
// standard output and error text together. The main test is a table of cases: each edits copies of
// one two-table database, writes an old and a new folder, saves both as JSON, and compares the
// sides in four pairings. Changes read back from the JSON report are turned into the text report's
// line format, so one expected list serves both. The remaining tests cover real databases, partly
// saved structures, failures, the manual and schema lists, and the JSON writer called directly.
const char* const kSchema = "tessarune-diff.schema.json";
const QString kManual = QStringLiteral(TESSARUNE_SOURCE_DIR "/docs/man/tessarune-dump.1");

// Skipping empty parts drops the piece after the last newline, and turns empty output into an
// empty list, which is what a case without changes expects.
QStringList linesOf(const DumpRun& run)
{
    return run.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The path of a file written whole.
QString written(const QString& path, const QByteArray& bytes)
{
    // Hands the path back so that a caller can write the file and initialise a const path in one
    // expression.
    writeFile(path, bytes);
    return path;
}

// The structure of a database saved as --format=json writes it.
QString savedStructure(const QString& database, const QString& path, const QString& config)
{
    // The exit code is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value. After a failure the output is still written and the caller
    // goes on.
    const DumpRun run = runDumpWith({QStringLiteral("--format=json"), database}, config);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return written(path, run.out);
}

// The changes of a JSON report, as the text report prints them.
QStringList changeLines(const QByteArray& json)
{
    QStringList lines;
    // Rebuilds each line as table, kind, subject and values joined by ": ". A table City field
    // going from A30 to A40 gives "CUSTOMER.DB: field-resized: City: A30 -> A40".
    for (const QJsonValue& change : QJsonDocument::fromJson(json)[QStringLiteral("changes")].toArray()) {
        QStringList parts{change[QStringLiteral("table")].toString(), change[QStringLiteral("change")].toString()};
        // A null subject is left out, as in "SUPPLIER.DB: table-added". Qt does not count a
        // missing member as null, so a report that omitted the key would yield an extra empty part
        // and fail the comparison.
        if (!change[QStringLiteral("subject")].isNull())
            parts << change[QStringLiteral("subject")].toString();
        // With both values present the line ends in "before -> after". With one of them null the
        // other stands alone without an arrow, as for something added or removed.
        QStringList values;
        for (const char* key : {"before", "after"}) {
            if (!change[QLatin1String(key)].isNull())
                values << change[QLatin1String(key)].toString();
        }
        if (!values.isEmpty())
            parts << values.join(QStringLiteral(" -> "));
        lines << parts.join(QStringLiteral(": "));
    }
    return lines;
}

// The match is exact, letter case included, and a name that is not there throws instead of quietly
// changing nothing. The reference points into the vector, so do not keep it across a push_back or
// erase on that vector.
TableContents& named(std::vector<TableContents>& tables, const char* fileName)
{
    for (TableContents& table : tables) {
        if (table.fileName == QLatin1String(fileName))
            return table;
    }
    throw std::runtime_error(std::string("no fixture table ") + fileName);
}

// Customers and their orders: the database every case changes.
std::vector<TableContents> shop()
{
    TableContents customer = makeTable(
        QStringLiteral("CUSTOMER.DB"),
        {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}, {"City", Type::Alpha, 30}, {"Phone", Type::Alpha, 15}}, 1);
    // Index fields count from 1, so {2} is Name and {3} is City. An index with an empty name is
    // reported under the name of its field, here "Name".
    customer.indexes = {{"", {2}}, {"ByCity", {3}}};
    TableContents orders = makeTable(
        QStringLiteral("ORDERS.DB"),
        {{"Id", Type::Long, 4}, {"CustId", Type::Long, 4}, {"Amount", Type::Number, 8}, {"Notes", Type::Memo, 20}}, 1);
    // ORDERS.DB has to stay last, because the case of a removed table simply pops the last
    // element.
    return {customer, orders};
}

// Orders refer to their customer; the customer's file records it too.
void linkOrdersToCustomers(std::vector<TableContents>& tables)
{
    // Field numbers count from 1 here too: field 2 of ORDERS.DB, CustId, refers to field 1 of
    // CUSTOMER.DB, Id. The final true is the cascade flag, reported as "on update cascade".
    named(tables, "ORDERS.DB").masters = {{"fk_cust", "CUSTOMER.DB", {2}, {1}, "CustId", true}};
    // The flag accompanies the links on both tables. The case that removes integrity clears it
    // together with the two lists.
    named(tables, "ORDERS.DB").writeValidity = true;
    // The same link seen from the other end: the referring table, its field 2 and the index it
    // uses. Both records are needed, since the report gives each table a line of its own.
    named(tables, "CUSTOMER.DB").details = {{"fk_cust", "ORDERS.DB", {2}, "CustId"}};
    named(tables, "CUSTOMER.DB").writeValidity = true;
}

// One row of the main test. Both edits start from the shop database, and the expected lines are
// compared in order, not as a set.
struct DiffCase {
    const char* what;
    // Applied to the old and the new side alike, so it sets up a common starting point and causes
    // no difference by itself.
    std::function<void(std::vector<TableContents>& before)> changeOld;
    // Applied to the new side only, after changeOld, so it may rely on what that put there, such
    // as masters[0].
    std::function<void(std::vector<TableContents>& after)> changeNew;
    // Also decides the expected exit code: 0 when the list is empty, 1 otherwise.
    QStringList expected;
    // Further arguments placed between --diff and the two sides. The default lets a row leave them
    // out.
    QStringList options = {};
};

// Fills the place of an edit that a row does not need. A std::function left empty would throw when
// called.
void nothing(std::vector<TableContents>&)
{
}

} // namespace

// A new kind of change needs a row here, since the test ends by checking that the expected lines
// together name each kind the program knows.
TEST(DiffTool, EachKindOfChangeGivesExactlyItsLinesFromFoldersAndSavedStructures)
{
    const DiffCase cases[] = {
        {"the same structure", nothing, nothing, {}},
        {"a table added",
         nothing,
         [](std::vector<TableContents>& t) {
             t.push_back(makeTable(QStringLiteral("SUPPLIER.DB"), {{"Id", Type::Long, 4}}));
         },
         {"SUPPLIER.DB: table-added"}},
        {"a table removed", nothing, [](std::vector<TableContents>& t) { t.pop_back(); }, {"ORDERS.DB: table-removed"}},
        {"a table in another letter case is the same table",
         nothing,
         [](std::vector<TableContents>& t) { named(t, "ORDERS.DB").fileName = QStringLiteral("Orders.db"); },
         {}},
        {"a field added at the end",
         nothing,
         [](std::vector<TableContents>& t) {
             named(t, "CUSTOMER.DB").fields.push_back({"Email", Type::Alpha, 40});
         },
         {"CUSTOMER.DB: field-added: Email: A40, position 5"}},
        {"a field and its index removed from the middle: the others do not move",
         nothing,
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // Removes City, the third field. Phone slides from position 4 to 3, yet no move is
             // expected for it, because its order among the remaining fields is the same.
             customer.fields.erase(customer.fields.begin() + 2);
             // The index list is set anew without ByCity. Left alone, its field number 3 would now
             // mean Phone.
             customer.indexes = {{"", {2}}};
         },
         {"CUSTOMER.DB: field-removed: City: A30, position 3", "CUSTOMER.DB: index-removed: ByCity: (City) []"}},
        {"a field renamed in place",
         nothing,
         [](std::vector<TableContents>& t) { named(t, "CUSTOMER.DB").fields[3].name = "Telephone"; },
         {"CUSTOMER.DB: field-renamed: Phone -> Telephone"}},
        {"a field renamed in place and resized",
         nothing,
         [](std::vector<TableContents>& t) {
             // The type stays Alpha, so a new name at the same position counts as a rename, and
             // the size change is a second line under the new name.
             named(t, "CUSTOMER.DB").fields[3] = {"Mobile", Type::Alpha, 20};
         },
         {"CUSTOMER.DB: field-renamed: Phone -> Mobile", "CUSTOMER.DB: field-resized: Mobile: A15 -> A20"}},
        {"a field of a new name and type in the place of another: one gone, one new",
         nothing,
         [](std::vector<TableContents>& t) {
             // Here name and type both differ, so nothing ties the two fields together, and the
             // report gives a removal and an addition at position 4.
             named(t, "CUSTOMER.DB").fields[3] = {"Born", Type::Date, 4};
         },
         {"CUSTOMER.DB: field-removed: Phone: A15, position 4", "CUSTOMER.DB: field-added: Born: D, position 4"}},
        {"a field retyped",
         nothing,
         [](std::vector<TableContents>& t) { named(t, "ORDERS.DB").fields[2].type = Type::Money; },
         {"ORDERS.DB: field-retyped: Amount: N -> $"}},
        {"a field resized, its index with it",
         nothing,
         [](std::vector<TableContents>& t) { named(t, "CUSTOMER.DB").fields[2].size = 40; },
         {"CUSTOMER.DB: field-resized: City: A30 -> A40"}},
        {"a memo field resized",
         nothing,
         [](std::vector<TableContents>& t) { named(t, "ORDERS.DB").fields[3].size = 50; },
         {"ORDERS.DB: field-resized: Notes: M10 -> M40"}},
        {"one field moved to the front is one move",
         nothing,
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // Turns Id, Name, City, Phone into Id, Phone, Name, City. Three fields change
             // position, but taking out Phone alone explains it, so only one line is expected.
             std::rotate(customer.fields.begin() + 1, customer.fields.begin() + 3, customer.fields.end());
             // Name is now field 3 and City field 4. Renumbering keeps both indexes on the same
             // columns, which leaves the move as the only difference.
             customer.indexes = {{"", {3}}, {"ByCity", {4}}};
         },
         {"CUSTOMER.DB: field-moved: Phone: position 4 -> position 2"}},
        {"a field made required",
         nothing,
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // Validity entries count fields from 0, unlike indexes and links, so 1 means Name.
             // Required is on unless an entry turns it off, which is why the other cases say
             // .required = false.
             customer.validity = {{.field = 1}};
             customer.writeValidity = true;
         },
         {"CUSTOMER.DB: field-required: Name: not required -> required"}},
        {"validity checks added",
         nothing,
         [](std::vector<TableContents>& t) {
             TableContents& orders = named(t, "ORDERS.DB");
             // Field 1 is CustId and field 2 is Amount, counted from 0. One entry may carry
             // several checks, and each gets its own line in the report.
             orders.validity = {{.field = 1, .required = false, .lookupTable = "CUSTOMER.DB", .lookupOptions = 2},
                                {.field = 2,
                                 .required = false,
                                 .minimum = encodeNumber(0),
                                 .maximum = encodeNumber(1000),
                                 .defaultValue = encodeNumber(1.5),
                                 .picture = "#.##"}};
             orders.writeValidity = true;
         },
         {"ORDERS.DB: field-lookup: CustId: none -> CUSTOMER.DB (help)", "ORDERS.DB: field-minimum: Amount: none -> 0",
          "ORDERS.DB: field-maximum: Amount: none -> 1000", "ORDERS.DB: field-default: Amount: none -> 1.5",
          "ORDERS.DB: field-picture: Amount: none -> \"#.##\""}},
        {"validity checks changed and removed",
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // The second argument, 20, is the width of Name in the shop database.
             customer.validity = {{.field = 1, .required = false, .defaultValue = encodeAlpha("anon", 20)},
                                  {.field = 2, .required = false, .picture = "*!"}};
             customer.writeValidity = true;
         },
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // The entry for City is gone altogether, so its picture is reported as changing to
             // none.
             customer.validity = {{.field = 1, .required = false, .defaultValue = encodeAlpha("nobody", 20)}};
             customer.writeValidity = true;
         },
         {"CUSTOMER.DB: field-default: Name: \"anon\" -> \"nobody\"",
          "CUSTOMER.DB: field-picture: City: \"*!\" -> none"}},
        {"indexes added, removed, changed and renamed",
         [](std::vector<TableContents>& t) {
             named(t, "ORDERS.DB").indexes = {{"ByAmount", {3}}};
         },
         [](std::vector<TableContents>& t) {
             // The same index differs in three ways: letter case of its name, fields and options.
             // It is still recognised as ByCity, and the later lines use the new name. Leaving out
             // the unnamed index gives the removal line for Name.
             named(t, "CUSTOMER.DB").indexes = {{"BYCITY", {3, 2}, IndexBits::CaseInsensitive},
                                                {"ByPhone", {4}, IndexBits::Unique}};
             named(t, "ORDERS.DB").indexes = {{"ByAmount", {3}, IndexBits::Descending}};
         },
         {"CUSTOMER.DB: index-removed: Name: (Name) []", "CUSTOMER.DB: index-renamed: ByCity -> BYCITY",
          "CUSTOMER.DB: index-added: ByPhone: (Phone) [ixUnique]",
          "CUSTOMER.DB: index-fields: BYCITY: (City) -> (City, Name)",
          "CUSTOMER.DB: index-options: BYCITY: [] -> [ixCaseInsensitive]",
          "ORDERS.DB: index-options: ByAmount: [] -> [ixDescending]"}},
        {"a longer primary key",
         nothing,
         [](std::vector<TableContents>& t) {
             TableContents& customer = named(t, "CUSTOMER.DB");
             // The key covers the leading fields, so 2 extends it from (Id) to (Id, Name).
             customer.primaryKeyFields = 2;
             // Drops the unnamed index on Name as well, which accounts for the index-removed line
             // of this case.
             customer.indexes = {{"ByCity", {3}}};
         },
         {"CUSTOMER.DB: index-removed: Name: (Name) []",
          "CUSTOMER.DB: index-fields: <Primary Index>: (Id) -> (Id, Name)"}},
        {"referential integrity added on both sides",
         nothing,
         linkOrdersToCustomers,
         {"CUSTOMER.DB: referenced-by-added: fk_cust: from ORDERS.DB (CustId), index CustId",
          "ORDERS.DB: reference-added: fk_cust: (CustId) refers to CUSTOMER.DB (Id), on update cascade, index "
          "CustId"}},
        {"referential integrity removed on both sides",
         linkOrdersToCustomers,
         [](std::vector<TableContents>& t) {
             for (TableContents& table : t) {
                 table.masters.clear();
                 table.details.clear();
                 table.writeValidity = false;
             }
         },
         {"CUSTOMER.DB: referenced-by-removed: fk_cust: from ORDERS.DB (CustId), index CustId",
          "ORDERS.DB: reference-removed: fk_cust: (CustId) refers to CUSTOMER.DB (Id), on update cascade, index "
          "CustId"}},
        {"referential integrity changed on both sides",
         linkOrdersToCustomers,
         [](std::vector<TableContents>& t) {
             // The link exists here because changeOld has already run on this side. One edit is
             // made at each end, so each table reports its own change.
             named(t, "ORDERS.DB").masters[0].cascade = false;
             // With an empty index name the description ends after the field list, without an
             // "index" part.
             named(t, "CUSTOMER.DB").details[0].index = "";
         },
         {"CUSTOMER.DB: referenced-by-changed: fk_cust: from ORDERS.DB (CustId), index CustId -> from ORDERS.DB "
          "(CustId)",
          "ORDERS.DB: reference-changed: fk_cust: (CustId) refers to CUSTOMER.DB (Id), on update cascade, index "
          "CustId -> (CustId) refers to CUSTOMER.DB (Id), on update prohibit, index CustId"}},
        {"a table of another level, now protected",
         nothing,
         [](std::vector<TableContents>& t) {
             named(t, "CUSTOMER.DB").version = 0x0B;
             named(t, "CUSTOMER.DB").password = "secret";
         },
         {"CUSTOMER.DB: table-format-level: 7 -> 5", "CUSTOMER.DB: table-password: not protected -> protected"}},
        {"--table compares only those tables",
         nothing,
         [](std::vector<TableContents>& t) {
             // This change must not show up, because CUSTOMER.DB is not among the tables named by
             // the options.
             named(t, "CUSTOMER.DB").fields[3].name = "Telephone";
             named(t, "ORDERS.DB").fields[2].type = Type::Money;
             // Comes after the calls to named, since growing the vector may move its elements. The
             // options spell the tables without extension, and one in lower case, and still select
             // them.
             t.push_back(makeTable(QStringLiteral("SUPPLIER.DB"), {{"Id", Type::Long, 4}}));
         },
         {"ORDERS.DB: field-retyped: Amount: N -> $", "SUPPLIER.DB: table-added"},
         {QStringLiteral("--table=orders"), QStringLiteral("--table=SUPPLIER")}},
    };
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    // Holds the password of the one protected table among the cases. The same settings go to each
    // run, both when saving structures and when comparing.
    writePasswordSettings(config, QStringLiteral("secret"));
    QStringList documents;
    std::set<QString> kindsSeen;
    int number = 0;
    for (const DiffCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case gets a numbered folder of its own, so tables from an earlier case cannot
        // appear as added or removed.
        const QString folder = work.filePath(QString::number(number++));
        std::vector<TableContents> before = shop(), after = shop();
        test.changeOld(before);
        // Both sides get the first edit before the new side gets its own. Without this the setup
        // of a case would itself be reported as a difference.
        test.changeOld(after);
        test.changeNew(after);
        for (const TableContents& table : before)
            writeTable(folder + QStringLiteral("/old"), table);
        for (const TableContents& table : after)
            writeTable(folder + QStringLiteral("/new"), table);
        const QString oldFolder = folder + QStringLiteral("/old"), newFolder = folder + QStringLiteral("/new");
        // Saved only after the tables are on disk, because the program reads the folder to produce
        // the structure.
        const QString oldJson = savedStructure(oldFolder, folder + QStringLiteral("/old.json"), config);
        const QString newJson = savedStructure(newFolder, folder + QStringLiteral("/new.json"), config);

        // Folder and saved JSON in all four combinations. The same expected lines for each prove
        // that a saved structure loses nothing the comparison needs.
        for (const auto& [oldSide, newSide] : {std::pair{oldFolder, newFolder}, std::pair{oldJson, newFolder},
                                               std::pair{oldFolder, newJson}, std::pair{oldJson, newJson}}) {
            const DumpRun run = runDumpWith(
                QStringList{QStringLiteral("--diff")} + test.options + QStringList{oldSide, newSide}, config);
            EXPECT_EQ(run.exitCode, test.expected.isEmpty() ? 0 : 1) << run.err.toStdString();
            // Checks the order of the lines too, so a row must list its changes in the order in
            // which the program prints them.
            EXPECT_EQ(linesOf(run), test.expected) << oldSide.toStdString() << " against " << newSide.toStdString();
        }
        const QString report = folder + QStringLiteral("/changes.json");
        // One mixed pairing is enough for the JSON format, as the text runs above already cover
        // the others.
        const DumpRun json = runDumpWith(
            QStringList{QStringLiteral("--diff"), QStringLiteral("--format=json"), QStringLiteral("-o"), report}
                + test.options + QStringList{oldJson, newFolder},
            config);
        EXPECT_EQ(json.exitCode, test.expected.isEmpty() ? 0 : 1) << json.err.toStdString();
        EXPECT_TRUE(json.out.isEmpty()) << "-o sends the report to its file";
        QFile written(report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray changes = written.readAll();
        EXPECT_EQ(changeLines(changes), test.expected);
        // Parses the report and lets Qt write it again. Equal bytes mean the program's own output
        // has the same layout, key order and escaping as Qt's.
        EXPECT_EQ(changes, qtWrittenDocument(parsedObject(changes)));
        documents << report;
        // Takes the second part of the line: "CUSTOMER.DB: field-resized: City: A30 -> A40" gives
        // "field-resized".
        for (const QString& line : test.expected)
            kindsSeen.insert(line.section(QStringLiteral(": "), 1, 1));
    }
    // Fails for a kind that was added to the program without a case above.
    for (const ChangeKind& kind : changeKinds())
        EXPECT_TRUE(kindsSeen.contains(kind.name)) << "no case shows a change of kind " << kind.name.toStdString();

    // Validates the collected reports in one call. They lie in the temporary folder, which must
    // still exist at this point.
    expectValidAgainstSchema(kSchema, documents);
}

TEST(DiffTool, EveryCorpusDatabaseIsTheSameAsItselfAndAsItsSavedStructure)
{
    REQUIRE_CORPUS();
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    writePasswordSettings(config, QStringLiteral("123"));
    for (const QString& folder : corpusDatabases()) {
        const QString database = corpusDir() + QLatin1Char('/') + folder;
        const QString saved = savedStructure(database, work.filePath(folder + QStringLiteral(".json")), config);
        // Covers a saved structure on either side as well as the folder against itself, so a
        // detail lost in saving would show up as a change.
        for (const auto& [oldSide, newSide] :
             {std::pair{database, database}, std::pair{saved, database}, std::pair{database, saved}}) {
            const DumpRun run = runDumpWith({QStringLiteral("--diff"), oldSide, newSide}, config);
            EXPECT_EQ(run.exitCode, 0) << folder.toStdString() << ": " << run.err.toStdString();
            // Compares the raw text, which is stricter than linesOf: even a lone blank line fails.
            // In Qt a null QString equals an empty one.
            EXPECT_EQ(run.text(), QString()) << folder.toStdString();
        }
    }
}

TEST(DiffTool, TwoCorpusDatabasesWithATableOfOneNameDifferAsTheirFilesSay)
{
    REQUIRE_CORPUS();
    QTemporaryDir work;
    const DumpRun run = runDumpWith({QStringLiteral("--diff"), corpusFolder("pdx_areas"), corpusFolder("pdx_db")},
                                    work.path());
    // In the expected lines, "1" and "Area Code" are both A3 at position 1, hence a rename.
    // Country goes from position 3 to 2 without a move line, because it still comes before State.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // AREACODE.DB is a level-3.0 table of six unkeyed fields ("1" A3, "AC"
    // A3, Country A20, State A21, "St" A4, "Desc" A55) in pdx_areas, and a
    // level-4 table of four in pdx_db ("Area Code" A3 keyed with picture
    // "###", Country A30, "Full State" A21, State A2 with picture "&&").
    EXPECT_EQ(
        linesOf(run).filter(QStringLiteral("AREACODE.DB: ")),
        QStringList({"AREACODE.DB: table-format-level: 3.0 -> 4", "AREACODE.DB: field-removed: AC: A3, position 2",
                     "AREACODE.DB: field-removed: St: A4, position 5",
                     "AREACODE.DB: field-removed: Desc: A55, position 6", "AREACODE.DB: field-renamed: 1 -> Area Code",
                     "AREACODE.DB: field-added: Full State: A21, position 3",
                     "AREACODE.DB: field-picture: Area Code: none -> \"###\"",
                     "AREACODE.DB: field-resized: Country: A20 -> A30", "AREACODE.DB: field-resized: State: A21 -> A2",
                     "AREACODE.DB: field-picture: State: none -> \"&&\"",
                     "AREACODE.DB: index-added: <Primary Index>: (Area Code) [ixPrimary,ixUnique]"}));
    EXPECT_TRUE(linesOf(run).contains(QStringLiteral("ZIPCODES.DB: table-removed")));
    // A different table from AREACODE.DB. The colon in the filter text above keeps its lines out
    // of that list.
    EXPECT_TRUE(linesOf(run).contains(QStringLiteral("AREACODES.DB: table-added")));
}

TEST(DiffTool, AStructureSavedWithTableMatchesTheWholeFolder)
{
    // Saved with --table, a structure lacks the tables its links name, and
    // knows their fields by position only: that is no change.
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    const QString folder = work.filePath(QStringLiteral("db"));
    std::vector<TableContents> tables = shop();
    // Without links the two tables would not mention each other, and the test would have nothing
    // to show.
    linkOrdersToCustomers(tables);
    for (const TableContents& table : tables)
        writeTable(folder, table);
    // Takes each end of the link in turn: ORDERS refers to a table absent from its saved file, and
    // CUSTOMER is referred to by one.
    for (const char* table : {"ORDERS", "CUSTOMER"}) {
        const QString saved = work.filePath(QString::fromLatin1(table) + QStringLiteral(".json"));
        const DumpRun json = runDumpWith({QStringLiteral("--format=json"),
                                          QStringLiteral("--table=") + QLatin1String(table), QStringLiteral("-o"),
                                          saved, folder},
                                         config);
        ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
        for (const QStringList& sides : {QStringList{saved, folder}, QStringList{folder, saved}}) {
            // The comparison is limited to the same table. Otherwise the folder's other table
            // would be reported as added or removed.
            const DumpRun run = runDumpWith(
                QStringList{QStringLiteral("--diff"), QStringLiteral("--table=") + QLatin1String(table)} + sides,
                config);
            EXPECT_EQ(run.exitCode, 0) << table << ": " << run.text().toStdString() << run.err.toStdString();
            EXPECT_EQ(run.text(), QString()) << table;
        }
    }
}

TEST(DiffTool, TroubleIsExitCodeTwo)
{
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    const QString folder = work.filePath(QStringLiteral("db"));
    for (const TableContents& table : shop())
        writeTable(folder, table);
    // Cut off in the middle of a key, so it does not parse as JSON.
    const QString broken = written(work.filePath(QStringLiteral("broken.json")), "{\"schemaVersion\": 1, \"tab");
    // Well-formed JSON with a schemaVersion, but with findings in place of tables. It has to be
    // told apart from a plain broken file by its own message.
    const QString check = written(work.filePath(QStringLiteral("check.json")),
                                  "{\"schemaVersion\": 1, \"findings\": [], \"tablesChecked\": 0}");
    const QString unreadable = work.filePath(QStringLiteral("unreadable"));
    for (const TableContents& table : shop())
        writeTable(unreadable, table);
    // Must follow the loop, which writes a good ORDERS.DB that this replaces. CUSTOMER.DB in the
    // same folder stays readable for the last check of the test.
    writeFile(unreadable + QStringLiteral("/ORDERS.DB"), "not a table");
    // Each message is looked for as a part of the error text, so paths and other wording around it
    // may vary.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{folder}, QStringLiteral("--diff compares two databases: give OLD and NEW")},
        {{folder, work.filePath(QStringLiteral("absent"))}, QStringLiteral("it does not exist")},
        {{broken, folder}, QStringLiteral("broken.json: a file, but not the structure of a database")},
        {{check, folder},
         QStringLiteral("check.json: a report of tessarune-dump --check, not the structure of a database")},
        {{folder, unreadable}, QStringLiteral("ORDERS.DB: ")},
        {{QStringLiteral("--table=ORDERS"), folder, unreadable}, QStringLiteral("ORDERS.DB: ")},
        {{QStringLiteral("--table=NOPE"), folder, folder}, QStringLiteral("NOPE: no such table in ")},
        {{QStringLiteral("--format=sql"), folder, folder}, QStringLiteral("--format=text or --format=json")},
    };
    for (const auto& test : cases) {
        const DumpRun run = runDumpWith(QStringList{QStringLiteral("--diff")} + test.arguments, config);
        EXPECT_EQ(run.exitCode, 2) << test.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(test.message)) << run.err.toStdString();
        // A failed comparison prints nothing on standard output, so its result cannot be mistaken
        // for a list of changes.
        EXPECT_TRUE(run.out.isEmpty()) << run.text().toStdString();
    }
    // A table that cannot be read matters only when it is compared.
    const DumpRun other = runDumpWith(
        {QStringLiteral("--diff"), QStringLiteral("--table=CUSTOMER"), folder, unreadable}, config);
    // CUSTOMER.DB is the same in both folders, so leaving the damaged table out gives 0, not 2.
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
}

TEST(DiffTool, TheManualListsEveryKindOfChange)
{
    QFile manual(kManual);
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manual.readAll());
    // Walks down the schema to the allowed values of "change" in an item of "changes". A missing
    // step gives an undefined value and in the end an empty array, which the last comparison
    // rejects.
    const QJsonArray schemaKinds
        = schemaDocument(kSchema)[QStringLiteral("properties")][QStringLiteral("changes")][QStringLiteral("items")]
                                 [QStringLiteral("properties")][QStringLiteral("change")][QStringLiteral("enum")]
                                     .toArray();
    QStringList names, inSchema;
    for (const ChangeKind& kind : changeKinds()) {
        names << kind.name;
        // Wants the name on a manual line that starts with ".B ", where other names in lower case
        // may come before it, parted by commas. A mention in running text does not count.
        const QRegularExpression listed(QStringLiteral("\\n\\.B [a-z, -]*\\b%1\\b").arg(kind.name));
        EXPECT_TRUE(listed.match(text).hasMatch()) << kind.name.toStdString() << " is not in the manual";
    }
    for (const QJsonValue& name : schemaKinds)
        inSchema << name.toString();
    // Equal lists mean the same order as well as the same names, so a new kind goes to the same
    // place in the schema as in changeKinds.
    EXPECT_EQ(inSchema, names);
}

// Calls the writer directly, so it can use names that would be hard to have as real tables or
// files.
TEST(DiffTool, TheJsonReportIsWhatQtWritesOfItForNamesOfEveryKind)
{
    // Mixes characters with a JSON escape, a control code, a text direction mark and half of a
    // surrogate pair. That half has no valid UTF-8 form, so it can only come back intact if it is
    // written as an escape.
    const QString hostile = QStringLiteral("a\n\"\\/\x7f") + QChar(0x202E) + QChar(0xD800) + QStringLiteral("\u00e9");
    // The members are table, kind, subject, before and after. The three entries leave different
    // ones null, so both null and filled values are written.
    const std::vector<Change> changes = {
        {hostile, QStringLiteral("field-renamed"), {}, hostile, hostile},
        {QStringLiteral("T.DB"), QStringLiteral("table-added"), {}, {}, {}},
        {hostile, QStringLiteral("field-resized"), hostile, QStringLiteral("A10"), {}}};
    // The empty list comes first, to check how an array without elements is laid out.
    for (const std::vector<Change>& list : {std::vector<Change>{}, changes}) {
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("diff.json"));
        {
            // The inner block ends the life of the output object before the file is opened for
            // reading.
            ReportOutput out(path);
            writeDiffJsonReport(hostile, QStringLiteral("new.json"), list, out);
            // A result that tests as false means success here, so the assertion is not upside
            // down.
            ASSERT_FALSE(out.finish());
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        EXPECT_EQ(json, qtWrittenDocument(parsedObject(json)));
        // Equal bytes alone would not show a character lost in writing, since the parsed text is
        // compared with itself. This checks against the original name.
        EXPECT_EQ(parsedObject(json)[QStringLiteral("old")], hostile);
        // The cast gives both sides the same signed type, as Qt sizes are signed and those of
        // std::vector are not.
        EXPECT_EQ(parsedObject(json)[QStringLiteral("changes")].toArray().size(), qsizetype(list.size()));
    }
}
