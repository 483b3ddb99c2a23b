// The options of the SQL export shape the scripts with rows and the copy as
// they shape the structure alone: --clean, --schema, --names=lower,
// --lookups-as-foreign-keys and --code-page, in the real SQLite and
// PostgreSQL; a script or copy the options cannot give leaves its output or
// target untouched.
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Orders looks its customer up in Cust, which is keyed on it; every order's
// customer is there.
std::vector<TableContents> shop()
{
    TableContents cust = makeTable(QStringLiteral("Cust.DB"), {{"CustNo", Type::Long, 4}, {"Name", Type::Alpha, 20}},
                                   1);
    cust.records = {{encodeLong(1), encodeAlpha("Ada", 20)}, {encodeLong(2), encodeAlpha("Bo", 20)}};
    TableContents orders = makeTable(QStringLiteral("Orders.DB"),
                                     {{"OrderNo", Type::Long, 4}, {"CustNo", Type::Long, 4}}, 1);
    // The customers 1, 2 and 2 all exist in Cust; one order without its customer would break the
    // foreign key made from the lookup.
    orders.records = {
        {encodeLong(10), encodeLong(1)}, {encodeLong(11), encodeLong(2)}, {encodeLong(12), encodeLong(2)}};
    // Position 1, counted from zero, is CustNo, which is not required. The lookup is an entry rule
    // of the field and not a link between tables; the test passes --lookups-as-foreign-keys to
    // have a key made of it.
    ValidityCheck customer{1, false};
    customer.lookupTable = "Cust.DB";
    orders.validity = {customer};
    orders.writeValidity = true;
    return {cust, orders};
}

// A table that states code page 1252 and holds Russian text in 1251.
TableContents films()
{
    // No code page is set here, and the table then states 1252, as the message expected below
    // confirms. The bytes spell kRussianTitle in 1251 but accented Latin letters in 1252, so the
    // wrong code page gives other text and no error.
    TableContents table = makeTable(QStringLiteral("Films.DB"), {{"Title", Type::Alpha, 20}});
    table.records = {{encodeAlpha("\xcd\xee\xe2\xfb\xe9 \xf4\xe8\xeb\xfc\xec", 20)}};
    return table;
}

const QString kRussianTitle = QString::fromUtf8("Новый фильм");

} // namespace

// Sends the same tables to one server by two ways, a script run through psql and a direct copy,
// each into its own schema, and then asks both schemas the same five questions.
TEST(SqlWithDataOptions, PostgresqlTakesTheScriptWithRowsAndTheCopyWithTheSqlOptions)
{
    TestDatabase db(shop());
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QTemporaryDir config;

    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                        QStringLiteral("--dialect=postgresql"), QStringLiteral("--clean"),
                                        QStringLiteral("--schema=shop"), QStringLiteral("--names=lower"),
                                        QStringLiteral("--lookups-as-foreign-keys"), db.path()},
                                       config.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    // --clean: the script runs again over what it made.
    for (int run = 0; run < 2; ++run) {
        // The second pass meets the tables of the first; without the drops that --clean adds, its
        // CREATE TABLE statements would fail.
        const PostgresServer::Run load = server.psql(script.out);
        ASSERT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << script.out.toStdString();
    }
    const DumpRun copy = runCopyWith({QStringLiteral("--schema=copied"), QStringLiteral("--names=lower"),
                                      QStringLiteral("--lookups-as-foreign-keys"), db.path(),
                                      server.connectionString()},
                                     config.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();

    for (const char* schema : {"shop", "copied"}) {
        SCOPED_TRACE(schema);
        // PostgreSQL folds unquoted names to lower case, so these queries find the tables only
        // because --names=lower was obeyed; a table still called Orders would be missed.
        // convalidated holds once the rows present were checked against the key.
        const QJsonArray values = postgresValues(
            server,
            {QStringLiteral("(SELECT count(*) FROM %1.orders)").arg(QLatin1String(schema)),
             QStringLiteral("(SELECT string_agg(name, ',' ORDER BY custno) FROM %1.cust)").arg(QLatin1String(schema)),
             QStringLiteral("(SELECT count(*) FROM pg_constraint WHERE conrelid = '%1.orders'::regclass "
                            "AND contype = 'f' AND convalidated)")
                 .arg(QLatin1String(schema)),
             QStringLiteral("(SELECT count(*) FROM pg_constraint WHERE conrelid = '%1.orders'::regclass "
                            "AND contype = 'p')")
                 .arg(QLatin1String(schema)),
             QStringLiteral("obj_description('%1.orders'::regclass, 'pg_class')").arg(QLatin1String(schema))});
        ASSERT_EQ(values.size(), 5);
        EXPECT_EQ(values[0].toDouble(), 3.0);
        EXPECT_EQ(values[1].toString(), QStringLiteral("Ada,Bo"));
        EXPECT_EQ(values[2].toDouble(), 1.0) << "the lookup is a foreign key the rows keep";
        EXPECT_EQ(values[3].toDouble(), 1.0);
        // The table comment keeps the file name in its own letter case, though the table is now
        // called orders.
        EXPECT_EQ(values[4].toString(), QStringLiteral("Paradox table Orders.DB"));
    }
}

TEST(SqlWithDataOptions, TheCodePageOptionReadsTheRowsOfCsvScriptsAndTheCopy)
{
    TestDatabase db({films()});
    QTemporaryDir config, work;
    // TABLE=N sets the code page for the named table; the next test uses the plain number, which
    // names no table.
    const QString option = QStringLiteral("--code-page=Films=1251");

    const DumpRun csv = runDumpWith(
        {QStringLiteral("--format=csv"), QStringLiteral("--table=Films"), option, db.path()}, config.path());
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_TRUE(csv.text().contains(kRussianTitle)) << csv.text().toStdString();

    const DumpRun script = runDumpWith(
        {QStringLiteral("--format=sql"), QStringLiteral("--with-data"), option, db.path()}, config.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    EXPECT_TRUE(script.text().contains(
        QStringLiteral("-- Films.DB: read in code page 1251 as asked, over the code page 1252 it states")))
        << script.text().toStdString();
    SqliteDatabase loaded;
    // run returns the error text, so comparing it with an empty string prints the reason on
    // failure.
    ASSERT_EQ(loaded.run(script.text()), QString());

    const QString file = work.filePath(QStringLiteral("films.sqlite"));
    const DumpRun copy = runCopyWith({option, db.path(), file}, config.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    SqliteDatabase copied;
    // The copy is an SQLite file of its own, attached under the name copied; that is why its query
    // below says copied."Films".
    ASSERT_TRUE(copied.attach(file, QStringLiteral("copied")).isEmpty());

    for (const auto& [label, query] : {std::pair{"script", QStringLiteral("SELECT \"Title\" FROM \"Films\"")},
                                       std::pair{"copy", QStringLiteral("SELECT \"Title\" FROM copied.\"Films\"")}}) {
        SCOPED_TRACE(label);
        // The label is a character pointer, so it is wrapped in std::string to compare the letters
        // and not the addresses.
        SqliteDatabase& database = std::string(label) == "script" ? loaded : copied;
        QString error;
        // The error tells a query that failed from one that found no rows.
        const auto rows = database.query(query, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(0).toString(), kRussianTitle);
    }
}

TEST(SqlWithDataOptions, TheCopySaysWhichTableItsCodePageCannotDecode)
{
    TableContents odd = makeTable(QStringLiteral("Odd.DB"), {{"Name", Type::Alpha, 10}});
    // A code page that cannot be decoded does not stop the copy: it still ends with exit code 0,
    // and the warning names the table.
    odd.codePage = 4321;
    odd.records = {{encodeAlpha("Caf\xe9", 10)}};
    TestDatabase db({odd});
    QTemporaryDir config, work;
    const QString file = work.filePath(QStringLiteral("odd.sqlite"));
    const DumpRun copy = runCopyWith({db.path(), file}, config.path());
    EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    EXPECT_TRUE(copy.err.contains(QStringLiteral("warning: Odd.DB: code page 4321 cannot be decoded")))
        << copy.err.toStdString();
    // --code-page reads it in another.
    const DumpRun read = runCopyWith(
        {QStringLiteral("--code-page=1252"), db.path(), work.filePath(QStringLiteral("read.sqlite"))}, config.path());
    // Byte e9 is é in code page 1252, so reading in it both ends the warning and gives Café. The
    // option takes precedence over the 4321 that the table states.
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_FALSE(read.err.contains(QStringLiteral("cannot be decoded"))) << read.err.toStdString();
    SqliteDatabase copied;
    ASSERT_TRUE(copied.attach(work.filePath(QStringLiteral("read.sqlite")), QStringLiteral("copied")).isEmpty());
    QString error;
    const auto rows = copied.query(QStringLiteral("SELECT \"Name\" FROM copied.\"Odd\""), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).toString(), QString::fromUtf8("Café"));
}

TEST(SqlWithDataOptions, LowerCaseNamesThatWouldCollideLeaveTheOutputAndTheTargetUntouched)
{
    // Parts and PARTS are two names until --names=lower makes both parts. Only the first table has
    // a row, so the count of 1 at the end shows that "Parts" was read and not its twin.
    TableContents parts = makeTable(QStringLiteral("Parts.DB"), {{"Code", Type::Long, 4}});
    parts.records = {{encodeLong(1)}};
    TableContents twin = makeTable(QStringLiteral("PARTS.db"), {{"Code", Type::Long, 4}});
    TestDatabase twins({parts, twin});
    QTemporaryDir config, scratch;
    const QString output = scratch.filePath(QStringLiteral("script.sql"));
    // Content put there beforehand shows whether a refused dump empties or overwrites the file
    // given with -o. The collision therefore has to be found before that file is touched.
    writeFile(output, "earlier\n");

    const DumpRun dump = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                      QStringLiteral("--names=lower"), QStringLiteral("-o"), output, twins.path()},
                                     config.path());
    // Exit code 1, not the 2 of a wrong command line: the options are valid, but these tables
    // cannot be named by them.
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_TRUE(dump.err.contains(QStringLiteral("would both be \"parts\""))) << dump.err.toStdString();
    EXPECT_EQ(readFile(output), QByteArray("earlier\n"));

    const QString target = scratch.filePath(QStringLiteral("parts.sqlite"));
    const DumpRun copy = runCopyWith({QStringLiteral("--names=lower"), twins.path(), target}, config.path());
    EXPECT_EQ(copy.exitCode, 1);
    EXPECT_TRUE(copy.err.contains(QStringLiteral("would both be \"parts\""))) << copy.err.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    // Looks at the whole directory, since a file left under a temporary name would escape the
    // check of the target alone.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), QStringList{QStringLiteral("script.sql")})
        << "no partial file is left beside the target";

    // Nor is a schema made in PostgreSQL for the tables that never come.
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const DumpRun refused = runCopyWith(
        {QStringLiteral("--names=lower"), QStringLiteral("--schema=parts"), twins.path(), server.connectionString()},
        config.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("would both be \"parts\""))) << refused.err.toStdString();
    // -At makes psql print the bare value without header or alignment, so the trimmed output can
    // be compared with a number.
    const PostgresServer::Run schemas = server.psql("SELECT count(*) FROM pg_namespace WHERE nspname = 'parts'",
                                                    {QStringLiteral("-At")});
    EXPECT_EQ(schemas.out.trimmed(), QByteArray("0")) << schemas.err.toStdString();
    // The schema comes with the tables once the names are apart.
    const DumpRun copied = runCopyWith({QStringLiteral("--schema=parts"), twins.path(), server.connectionString()},
                                       config.path());
    // The same tables go through without --names=lower, which shows that the refusal above came
    // from the names and nothing else.
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_EQ(server.psql("SELECT count(*) FROM parts.\"Parts\"", {QStringLiteral("-At")}).out.trimmed(),
              QByteArray("1"));
}

TEST(SqlWithDataOptions, TheCopyRefusesOptionValuesItCannotUse)
{
    TestDatabase db({films()});
    QTemporaryDir config, work;
    const QString target = work.filePath(QStringLiteral("t.sqlite"));
    // In --code-page==1251 the value is =1251, so the table name before the sign is empty; 0 is
    // refused as a number. These are errors of the command line, hence exit code 2, and they have
    // to be found before the target is created.
    const struct {
        QString option;
        const char* message;
    } cases[] = {
        {QStringLiteral("--names=upper"), "--names takes \"lower\" only"},
        {QStringLiteral("--code-page=0"), "--code-page wants N or TABLE=N"},
        {QStringLiteral("--code-page==1251"), "--code-page wants N or TABLE=N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const DumpRun run = runCopyWith({c.option, db.path(), target}, config.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
}
