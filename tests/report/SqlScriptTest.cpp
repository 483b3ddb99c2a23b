// The SQL script as a whole, in both real servers: tables in an order that
// creates masters first, references in a circle or to tables left out,
// checks and defaults that hold, names each database takes, and the options.
#include "report/sql/SqlTableOrder.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"
#include "tests/support/SqliteSchemaCheck.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The tables of a script in the order it creates them.
QStringList createdTables(const QByteArray& script)
{
    // With the multiline option, ^ matches at the start of each line, so a CREATE TABLE inside a
    // comment or indented text does not count. The capture ends at the next double quote; none of
    // the table names compared here holds one.
    static const QRegularExpression kCreate(QStringLiteral("^CREATE TABLE \"([^\"]*)\""),
                                            QRegularExpression::MultilineOption);
    QStringList tables;
    for (const auto& match : kCreate.globalMatch(QString::fromUtf8(script)))
        tables << match.captured(1);
    return tables;
}

// Builds a table of Id, Ref and Code, keyed on Id, with the given links. Field numbers in a link
// count from one: {2} to {1} joins Ref to the master's Id, and {3} would start from the text field
// Code.
TableContents linked(const QString& fileName, std::vector<ReferenceToMaster> masters)
{
    TableContents table = makeTable(fileName, {{"Id", Type::Long, 4}, {"Ref", Type::Long, 4}, {"Code", Type::Alpha, 5}},
                                    1);
    table.masters = std::move(masters);
    table.writeValidity = true;
    return table;
}

// Alpha refers to Zulu, which comes later in the listing; Cyc1 and Cyc2
// refer to each other; Self to itself; Odd has two links no foreign key can
// express.
std::vector<TableContents> linkedTables()
{
    // The key spans both fields, so a link that reaches field 1 alone covers half of it. That
    // rules out "half a key" as a foreign key.
    TableContents two = makeTable(QStringLiteral("Two.db"), {{"A", Type::Long, 4}, {"B", Type::Long, 4}}, 2);
    // The tables stand in name order, which puts Zulu last although Alpha needs it. The circle
    // names its masters cyc2.db and CYC1.DB, in other letter case than the files, so it closes
    // only if masters are matched without regard to case.
    return {linked(QStringLiteral("Alpha.db"), {{"to zulu", "Zulu.db", {2}, {1}, {}, true}}),
            linked(QStringLiteral("Cyc1.db"), {{"to two", "cyc2.db", {2}, {1}, {}, false}}),
            linked(QStringLiteral("Cyc2.db"), {{"to one", "CYC1.DB", {2}, {1}, {}, true}}),
            linked(QStringLiteral("Odd.db"),
                   {{"text to number", "Zulu.db", {3}, {1}, {}, false}, {"half a key", "Two.db", {2}, {1}, {}, false}}),
            linked(QStringLiteral("Self.db"), {{"parent", "Self.db", {2}, {1}, {}, false}}),
            two,
            makeTable(QStringLiteral("Zulu.db"), {{"Id", Type::Long, 4}}, 1)};
}

// Links the script leaves out are comments, not foreign keys.
std::vector<ExpectedTable> withoutOddLinks(std::vector<ExpectedTable> tables)
{
    for (ExpectedTable& table : tables) {
        // The expectations use table names without the .db ending. The circle and the self
        // reference keep their keys.
        if (table.name == QLatin1String("Odd"))
            table.foreignKeys.clear();
    }
    return tables;
}

// Runs each script in its own database and compares the expected tables with what that database
// reports. A failed ASSERT leaves only this function, so a caller goes on after a refused
// PostgreSQL load, with the failure recorded.
void expectLoadsIntoBoth(const DumpedDatabase& dumped, const std::vector<ExpectedTable>& tables, const QString& schema)
{
    SqliteDatabase sqlite;
    const QString error = sqlite.run(QString::fromUtf8(dumped.sqlite));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << dumped.sqlite.toStdString();
    for (const ExpectedTable& table : tables)
        expectSqliteTable(sqlite, table);

    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const PostgresServer::Run load = server.psql(intoSchema(schema, dumped.postgresql));
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << dumped.postgresql.toStdString();
    // The catalog has to be read after the load, or the new tables would be missing from it; one
    // reading serves the whole loop.
    const QJsonObject catalog = postgresCatalog(server, schema);
    PostgresTypeNames typeNames;
    for (const ExpectedTable& table : tables)
        expectPostgresTable(server, catalog, table, typeNames);
}

} // namespace

// Calls creationOrder directly, without files or databases. Entry i of mastersOf lists the masters
// of table i by index, and the result lists table indexes in the order to create them.
TEST(SqlScript, CreationOrderPutsMastersFirstAndKeepsCirclesTogether)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::size_t>> mastersOf;
        std::vector<std::size_t> expected;
    };
    // In the second case table 0 needs 2, so 2 is placed first, then 0, then 1 in its turn. In the
    // fifth, 0 needs 2, 2 needs 1 and 1 needs 0: no order satisfies all three, so they stay 0, 1,
    // 2, and 3, a detail of 1, follows. In the last, 1 and 2 form the circle and 0 waits for both.
    const Case cases[] = {
        {"no links keep their order", {{}, {}, {}}, {0, 1, 2}},
        {"a master moves up to just before its detail", {{2}, {}, {}}, {2, 0, 1}},
        {"a chain of masters", {{1}, {2}, {}}, {2, 1, 0}},
        {"a table that refers to itself", {{0}, {}}, {0, 1}},
        {"a circle keeps its order; its detail follows it", {{2}, {0}, {1}, {1}}, {0, 1, 2, 3}},
        {"a detail of a circle that comes first waits for it", {{1}, {2}, {1}}, {1, 2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(creationOrder(c.mastersOf), c.expected) << c.what;
}

TEST(SqlScript, MastersComeFirstAndCirclesCloseInBothDatabases)
{
    TestDatabase db(linkedTables());
    QTemporaryDir config;
    const DumpedDatabase dumped = dumpForSql(db.path(), config.path());
    ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
    // Alpha pulls Zulu up to the front, while the circle and Self keep their places. Two stays
    // behind Odd although Odd links to it, because a link the script leaves out does not count for
    // the order.
    const QStringList order{"Zulu", "Alpha", "Cyc1", "Cyc2", "Odd", "Self", "Two"};
    EXPECT_EQ(createdTables(dumped.sqlite), order);
    EXPECT_EQ(createdTables(dumped.postgresql), order);
    // Cyc1 is created before its master Cyc2 exists. SQLite lets a table refer to one created
    // later, so a remark is enough there. PostgreSQL does not, so its script adds the key by ALTER
    // TABLE, which works once both tables exist.
    EXPECT_TRUE(dumped.sqlite.contains("-- Cyc1.db refers to Cyc2.db, which comes further down"));
    EXPECT_TRUE(dumped.postgresql.contains("ALTER TABLE \"Cyc1\" ADD CONSTRAINT \"to two\" FOREIGN KEY (\"Ref\") "
                                           "REFERENCES \"Cyc2\" (\"Id\") ON UPDATE RESTRICT ON DELETE RESTRICT;"));
    for (const QByteArray& script : {dumped.sqlite, dumped.postgresql}) {
        // The masters of both links are in the script. What rules the links out is the kind of the
        // fields in one and the partial key in the other, and each comment has to give its own
        // reason.
        EXPECT_TRUE(script.contains("-- reference \"text to number\" from (Code) to Zulu.db is left out: it joins "
                                    "fields of different kinds"));
        EXPECT_TRUE(script.contains("-- reference \"half a key\" from (Ref) to Two.db is left out: it does not refer "
                                    "to the whole primary key of Two.db"));
    }
    // The expectation comes from the JSON of the same dump, so the scripts are held against
    // another output and not against a list typed in here. Odd's links are taken out because
    // neither script carries them as keys.
    expectLoadsIntoBoth(dumped, withoutOddLinks(expectedTables(dumped.json, documentedTypes())),
                        QStringLiteral("links"));
}

// The link itself could be a foreign key, unlike those of Odd. It is the choice of tables that
// removes its master, and PostgreSQL would refuse a key to a table that does not exist.
TEST(SqlScript, ReferenceToATableLeftOutIsAComment)
{
    TestDatabase db(linkedTables());
    QTemporaryDir config;
    const DumpedDatabase dumped = dumpForSql(db.path(), config.path(), {QStringLiteral("--table=Alpha")});
    ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
    for (const QByteArray& script : {dumped.sqlite, dumped.postgresql}) {
        EXPECT_EQ(createdTables(script), QStringList{"Alpha"});
        EXPECT_TRUE(script.contains("-- reference \"to zulu\" from (Ref) to Zulu.db is left out: that table is not in "
                                    "this script"));
    }
    const std::vector<ExpectedTable> tables = expectedTables(dumped.json, documentedTypes());
    // Has to end the test on failure, since tables[0] is used below without another check.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables[0].foreignKeys.empty());
    expectLoadsIntoBoth(dumped, tables, QStringLiteral("alpha"));
}

namespace {

// A field of every kind that holds values, each with a default, some with
// bounds; a required field without default, a required one with; a value
// the file stores in a form no literal holds.
TableContents valuesTable()
{
    // The order of this list matters: the rules below name a field by its position, so a field put
    // in the middle shifts the rules of those after it.
    TableContents table = makeTable(QStringLiteral("Values.db"),
                                    {{"Id", Type::Long, 4},
                                     {"Short", Type::Short, 2},
                                     {"Long", Type::Long, 4},
                                     {"Number", Type::Number, 8},
                                     {"Money", Type::Money, 8},
                                     {"Bcd", Type::Bcd, 2},
                                     {"Date", Type::Date, 4},
                                     {"Time", Type::Time, 4},
                                     {"Stamp", Type::Timestamp, 8},
                                     {"Flag", Type::Logical, 1},
                                     {"Text", Type::Alpha, 30},
                                     {"Bytes", Type::Bytes, 3},
                                     {"Must", Type::Alpha, 10},
                                     {"Odd", Type::Date, 4},
                                     {"Memo", Type::Memo, 30}},
                                    1);
    // A rule starts with the field's position, counted from zero, and whether it is required; the
    // last three values are minimum, maximum and default in the file's own encoding, empty where
    // there is none. Position 1 is Short, with bounds 1 and 99 and default 5; position 13 is Odd.
    // Fields in links and indexes count from one instead. The default of Text mixes both kinds of
    // quote and a backslash, which a literal has to carry unchanged.
    table.validity = {
        {1, false, false, encodeShort(1), encodeShort(99), encodeShort(5)},
        {2, false, false, {}, {}, encodeLong(12632256)},
        {3, false, false, {}, encodeNumber(1000), encodeNumber(-0.31)},
        {4, false, false, encodeNumber(0), {}, encodeNumber(100.0)},
        {5, false, false, {}, {}, encodeBcd("-12.30", 2)},
        {6, false, false, encodeDate(QDate(2000, 1, 1)), {}, encodeDate(QDate(2002, 1, 1))},
        {7, false, false, {}, {}, encodeTime(QTime(14, 8, 12, 140))},
        {8, false, false, {}, {}, encodeTimestamp(QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1)))},
        {9, false, false, {}, {}, encodeLogical(true)},
        {10, true, false, {}, {}, encodeAlpha("it's \"x\" \\ y", 30)},
        {11, false, false, {}, {}, QByteArray("\x01\x02\x03", 3)},
        {12, true},
        {13, false, false, {}, {}, encodeLong(-3)},
        {14, true},
    };
    table.writeValidity = true;
    return table;
}

struct Statement {
    const char* what;
    const char* sql;
    bool accepted;
};

// Each row has an Id of its own, so no refusal can come from a duplicate key. The bounds are tried
// at the edge: against a maximum of 99, 99 passes and 100 fails, and 1999-12-31 is the day before
// the minimum. A NULL given outright bypasses the default, so the last row is refused only if the
// column is NOT NULL as well.
const Statement kStatements[] = {
    {"defaults fill a row", R"(INSERT INTO "Values" ("Id", "Must", "Memo") VALUES (1, 'm', 'memo'))", true},
    {"a value at the maximum", R"(INSERT INTO "Values" ("Id", "Short", "Must", "Memo") VALUES (2, 99, 'm', 'memo'))",
     true},
    {"a value over the maximum", R"(INSERT INTO "Values" ("Id", "Short", "Must", "Memo") VALUES (3, 100, 'm', 'memo'))",
     false},
    {"a value under the minimum", R"(INSERT INTO "Values" ("Id", "Money", "Must", "Memo") VALUES (4, -1, 'm', 'memo'))",
     false},
    {"a date before the minimum",
     R"(INSERT INTO "Values" ("Id", "Date", "Must", "Memo") VALUES (5, '1999-12-31', 'm', 'memo'))", false},
    {"a required field left blank", R"(INSERT INTO "Values" ("Id", "Memo") VALUES (6, 'memo'))", false},
    {"a required memo left blank", R"(INSERT INTO "Values" ("Id", "Must") VALUES (7, 'm'))", false},
    {"a required field with a default made blank",
     R"(INSERT INTO "Values" ("Id", "Text", "Must", "Memo") VALUES (8, NULL, 'm', 'memo'))", false},
};

} // namespace

TEST(SqlScript, ChecksAndDefaultsHoldInBothDatabases)
{
    TestDatabase db({valuesTable()});
    QTemporaryDir config;
    const DumpedDatabase dumped = dumpForSql(db.path(), config.path());
    ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
    // Odd's default was encoded as the long -3. The encoding flips the sign bit, so ff ff ff fd is
    // stored as 7f ff ff fd, which gives no date.
    for (const QByteArray& script : {dumped.sqlite, dumped.postgresql})
        EXPECT_TRUE(script.contains("-- the default of \"Odd\" is left out: the stored bytes 7f ff ff fd form no value "
                                    "of the field's type"))
            << script.toStdString();
    const std::vector<ExpectedTable> tables = expectedTables(dumped.json, documentedTypes());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables[0].column(QStringLiteral("Text"))->notNull) << "marked required, with a default";
    expectLoadsIntoBoth(dumped, tables, QStringLiteral("checks"));

    // The databases in expectLoadsIntoBoth are local to it, so the scripts are loaded again here
    // for the statements to run against.
    SqliteDatabase sqlite;
    ASSERT_TRUE(sqlite.run(QString::fromUtf8(dumped.sqlite)).isEmpty());
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    ASSERT_EQ(server.psql(intoSchema(QStringLiteral("checks"), dumped.postgresql)).exitCode, 0);
    for (const Statement& statement : kStatements) {
        EXPECT_EQ(sqlite.run(QString::fromUtf8(statement.sql)).isEmpty(), statement.accepted)
            << "SQLite: " << statement.what;
        // The tables live in the schema checks, but the statements name "Values" alone. A search
        // path lasts for one session, so it is sent along with every statement.
        const PostgresServer::Run run = server.psql(QByteArray("SET search_path TO checks;\n") + statement.sql + ";\n");
        EXPECT_EQ(run.exitCode == 0, statement.accepted)
            << "PostgreSQL: " << statement.what << ": " << run.err.toStdString();
    }
    // Row 1 gave values for Id, Must and Memo only, so what is read back here came from the
    // defaults.
    const auto row = sqlite.query(
        QStringLiteral(R"(SELECT "Text", "Bcd", "Stamp", "Odd" FROM "Values" WHERE "Id" = 1)"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toString(), QStringLiteral("it's \"x\" \\ y"));
    EXPECT_EQ(row[0][1].toDouble(), -12.3);
    EXPECT_EQ(row[0][2].toString(), QStringLiteral("2020-02-01 01:00:01.000"));
    EXPECT_FALSE(row[0][3].isValid()) << "no default where the file's value is no date";
}

TEST(SqlScript, EachDatabaseGetsNamesItTakes)
{
    // An index is named by table, underscore and its own name. A with B_C and A_B with C both come
    // to A_B_C; A comes first and keeps it, so the index of A_B becomes A_B_C_2.
    TableContents a = makeTable(QStringLiteral("A.db"), {{"Id", Type::Long, 4}, {"C", Type::Long, 4}}, 1);
    a.indexes = {{"B_C", {2}}};
    TableContents ab = makeTable(QStringLiteral("A_B.db"), {{"Id", Type::Long, 4}, {"C", Type::Long, 4}}, 1);
    ab.indexes = {{"C", {2}}};
    // Q with x gives Q_x, which meets the table Q_X. SQLite compares names without regard to
    // letter case, so the index gets a suffix there; quoted names in PostgreSQL differ by case,
    // and Q_x stays.
    TableContents q = makeTable(QStringLiteral("Q.db"), {{"Id", Type::Long, 4}, {"C", Type::Long, 4}}, 1);
    q.indexes = {{"x", {2}}};
    const QString longName = QString(70, QLatin1Char('L'));
    TestDatabase db({a, ab, q, makeTable(QStringLiteral("Q_X.db"), {{"Id", Type::Long, 4}}),
                     makeTable(QStringLiteral("sqlite_stat.db"), {{"Id", Type::Long, 4}}),
                     makeTable(longName + QStringLiteral(".db"), {{"Id", Type::Long, 4}}, 1),
                     makeTable(QStringLiteral("Blank.db"), {{"Id", Type::Long, 4}, {"", Type::Long, 4}})});
    QTemporaryDir config;
    const DumpedDatabase dumped = dumpForSql(db.path(), config.path());
    ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();

    struct Name {
        const char* what;
        QString table;
        QString sqlite; // the table's, its index's or its column's name
        QString postgresql;
        const char* sqliteWhy; // the comment's reason; nullptr: none
        const char* postgresqlWhy;
    };
    const Name names[] = {
        {"an index whose name another index has", QStringLiteral("A_B"), QStringLiteral("A_B_C_2"),
         QStringLiteral("A_B_C_2"), "the name is taken", "the name is taken"},
        {"an index whose name differs from a table's in letter case only", QStringLiteral("Q"), QStringLiteral("Q_x_2"),
         QStringLiteral("Q_x"), "the name is taken", nullptr},
        {"a table named like the database's own", QStringLiteral("sqlite_stat"), QStringLiteral("_sqlite_stat"),
         QStringLiteral("sqlite_stat"), "SQLite keeps names beginning with \"sqlite_\" for itself", nullptr},
        {"a name of 70 bytes", longName, longName, longName.left(63), nullptr, "PostgreSQL cuts names at 63 bytes"},
        {"an empty field name", QStringLiteral("Blank"), QString(), QStringLiteral("unnamed"), nullptr,
         "PostgreSQL has no empty name"},
    };

    SqliteDatabase sqlite;
    const QString error = sqlite.run(QString::fromUtf8(dumped.sqlite));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << dumped.sqlite.toStdString();
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const PostgresServer::Run load = server.psql(intoSchema(QStringLiteral("names"), dumped.postgresql));
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    // PostgreSQL shortens a long name with a notice and goes on, so the exit code would not show
    // it. Empty error output means the script had shortened the name itself.
    EXPECT_TRUE(load.err.isEmpty()) << "no notice of a name cut: " << load.err.toStdString();
    const QJsonObject catalog = postgresCatalog(server, QStringLiteral("names"));

    QStringList sqliteNames;
    for (const auto& row : sqlite.query(QStringLiteral("SELECT name FROM sqlite_schema UNION ALL "
                                                       "SELECT name FROM pragma_table_info('Blank')")))
        sqliteNames << row[0].toString();
    QStringList postgresqlNames;
    for (const char* part : {"tables", "columns", "indexes"}) {
        for (const QJsonValue& entry : catalog[QLatin1String(part)].toArray())
            postgresqlNames << (entry.isString() ? entry.toString() : entry[QStringLiteral("name")].toString());
    }
    for (const Name& name : names) {
        EXPECT_TRUE(sqliteNames.contains(name.sqlite)) << "SQLite: " << name.what;
        EXPECT_TRUE(postgresqlNames.contains(name.postgresql)) << "PostgreSQL: " << name.what;
        // The pairs tie each script to its own reason; where that is nullptr, nothing is looked
        // for.
        for (const auto& [script, why] :
             {std::pair{dumped.sqlite, name.sqliteWhy}, std::pair{dumped.postgresql, name.postgresqlWhy}}) {
            if (why) {
                EXPECT_TRUE(script.contains(QByteArray("here: ") + why)) << name.what << ": " << why;
            }
        }
    }
}

TEST(SqlScript, DialectOptionAndItsDefault)
{
    TestDatabase db({makeTable(QStringLiteral("One.db"), {{"Id", Type::Long, 4}}, 1)});
    QTemporaryDir config;
    const DumpRun plain = runDumpWith({QStringLiteral("--format=sql"), db.path()}, config.path());
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.startsWith("-- SQLite schema of ")) << plain.out.toStdString();
    const DumpRun postgresql = runDumpWith(
        {QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()}, config.path());
    EXPECT_EQ(postgresql.exitCode, 0) << postgresql.err.toStdString();
    EXPECT_TRUE(postgresql.out.startsWith("-- PostgreSQL schema of ")) << postgresql.out.toStdString();

    // Three ways to misuse the option: without --format=sql, with a format other than sql, and
    // with a dialect that is not known.
    const QStringList wrong[] = {
        {QStringLiteral("--dialect=postgresql"), db.path()},
        {QStringLiteral("--format=json"), QStringLiteral("--dialect=sqlite"), db.path()},
        {QStringLiteral("--format=sql"), QStringLiteral("--dialect=oracle"), db.path()},
    };
    for (const QStringList& arguments : wrong) {
        const DumpRun run = runDumpWith(arguments, config.path());
        // Exit code 2 marks a wrong command line. Standard output has to stay empty, so that a
        // redirected file never receives part of a script.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QStringLiteral("dialect"))) << run.err.toStdString();
    }
    const DumpRun help = runDumpWith({QStringLiteral("--help")}, config.path());
    EXPECT_TRUE(help.out.contains("--dialect=sqlite|postgresql")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("(default: sqlite)")) << help.out.toStdString();
}
