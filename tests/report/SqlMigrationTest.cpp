// SQL a migrating user runs as it is, in the real SQLite and PostgreSQL:
// exact decimals, money without a scale, formatted memo as bytes, comments
// on the Paradox types, and the options --clean, --schema, --names=lower and
// --lookups-as-foreign-keys.
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// 25 digits before the point and 4 after it. A double keeps about 17 significant digits, so any
// step that goes through one changes the text and the tests see it.
const QByteArray kLongDecimal = "1234567890123456789012345.6789"; // 29 digits
// Just below 10^25 and starting with a 9, so a comparison as text and one as numbers give
// different answers for longer values that start with a lower digit.
const QByteArray kLongMaximum = "9999999999999999999999999.9998";

// Cust is keyed on its first field; Orders looks its customer up in Cust
// and its Region in Region, which has no key.
std::vector<TableContents> shop()
{
    TableContents cust = makeTable(QStringLiteral("Cust.DB"), {{"CustNo", Type::Long, 4}, {"Name", Type::Alpha, 20}},
                                   1);
    // No key count is given, so the table has no primary key. A foreign key needs one to refer to,
    // which is why the lookup into this table can only become a comment.
    TableContents region = makeTable(QStringLiteral("Region.DB"), {{"Code", Type::Alpha, 4}});
    // The order of the fields matters: the validity checks below count them from 0, and the
    // PostgreSQL test asks for the comment of column 3, counted from 1, which is Region.
    TableContents orders = makeTable(QStringLiteral("Orders.DB"),
                                     {{"OrderNo", Type::Long, 4},
                                      {"CustNo", Type::Long, 4},
                                      {"Region", Type::Alpha, 4},
                                      {"Amount", Type::Bcd, 4},
                                      {"Fee", Type::Money, 8},
                                      {"Notes", Type::FmtMemo, 20}},
                                     1);
    ValidityCheck customer{1, false};
    customer.lookupTable = "Cust.DB";
    ValidityCheck area{2, false};
    area.lookupTable = "Region.DB";
    area.picture = "&&&&";
    ValidityCheck amount{3, false};
    // The tests insert an order without Amount and Fee, so what they read back are these defaults,
    // after their way through the script and the server.
    amount.defaultValue = encodeBcd(kLongDecimal, 4);
    amount.maximum = encodeBcd(kLongMaximum, 4);
    ValidityCheck fee{4, false};
    // At a scale of two decimals this would become 0.00, so it shows whether the money column was
    // given a scale.
    fee.defaultValue = encodeNumber(0.0018);
    orders.validity = {customer, area, amount, fee};
    orders.writeValidity = true;
    return {cust, region, orders};
}

// The options go between --format=sql and the path of the database. Without a --dialect among them
// the script is for SQLite. The settings folder is new for each call and goes away with it. A
// failed run is recorded by EXPECT, since ASSERT works only in functions returning void, and the
// output is returned all the same.
QByteArray dumped(const TestDatabase& db, const QStringList& options)
{
    QTemporaryDir config;
    const DumpRun run = runDumpWith(QStringList{QStringLiteral("--format=sql")} + options + QStringList{db.path()},
                                    config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

} // namespace

TEST(SqlMigration, SqliteKeepsEveryDigitAndTheScriptRunsTwiceWithClean)
{
    TestDatabase db(shop());
    const QByteArray script = dumped(db, {QStringLiteral("--clean"), QStringLiteral("--lookups-as-foreign-keys")});
    SqliteDatabase sqlite;
    // The first run meets an empty database, so the drops of --clean must also pass when there is
    // nothing to drop.
    ASSERT_EQ(sqlite.run(QString::fromUtf8(script)), QString()) << script.toStdString();
    EXPECT_EQ(sqlite.run(QString::fromUtf8(script)), QString()) << "--clean drops what the first run made";

    // The customer goes in first, so that the order's reference to it holds. Amount and Fee are
    // left out to take their defaults.
    ASSERT_EQ(sqlite.run(QStringLiteral("INSERT INTO \"Cust\" VALUES (1, 'A');"
                                        "INSERT INTO \"Orders\" (\"OrderNo\", \"CustNo\") VALUES (1, 1);")),
              QString());
    const auto rows = sqlite.query(QStringLiteral("SELECT \"Amount\", typeof(\"Amount\"), \"Fee\" FROM \"Orders\""));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QString::fromLatin1(kLongDecimal));
    // The column must store text: converted to a real, the value would lose digits beyond the
    // first 15 to 17.
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("text"));
    EXPECT_EQ(rows[0][2].toDouble(), 0.0018);

    // The maximum holds, compared as a number.
    EXPECT_NE(sqlite.run(QStringLiteral(
                  "INSERT INTO \"Orders\" (\"OrderNo\", \"Amount\") VALUES (2, '20000000000000000000000000');")),
              QString());
    // A second value within the limit shows that the check does not simply refuse everything. The
    // one refused above, 2 * 10^25, would pass a comparison as text, since "2" sorts before "9".
    EXPECT_EQ(sqlite.run(QStringLiteral("INSERT INTO \"Orders\" (\"OrderNo\", \"Amount\") VALUES (3, '99.5');")),
              QString());

    // The lookup into Cust is a foreign key; the one into Region, which has no key, a comment.
    const auto keys = sqlite.query(
        QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Orders')"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0][0].toString(), QStringLiteral("Cust"));
    EXPECT_EQ(keys[0][1].toString(), QStringLiteral("CustNo"));
    EXPECT_TRUE(QString::fromUtf8(script).contains(QStringLiteral(
        "-- reference \"Region_lookup\" from (Region) to Region.DB is left out: Region.DB has no primary key")))
        << script.toStdString();
    const auto notes = sqlite.query(
        QStringLiteral("SELECT type FROM pragma_table_info('Orders') WHERE name = 'Notes'"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][0].toString(), QStringLiteral("BLOB"));
}

TEST(SqlMigration, PostgresqlTakesTheScriptWithCommentsCleanSchemaAndLowerCaseNames)
{
    TestDatabase db(shop());
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();

    // With --schema=shop the script itself puts its tables into that schema, so it goes to psql as
    // it is, without intoSchema, and the statements below name the schema.
    const QByteArray script = dumped(db,
                                     {QStringLiteral("--dialect=postgresql"), QStringLiteral("--clean"),
                                      QStringLiteral("--schema=shop"), QStringLiteral("--lookups-as-foreign-keys")});
    // The first round finds no earlier tables, the second finds those of the first and must
    // replace them. Only the exit code counts here, so notices from the server do not fail the
    // test.
    for (int run = 0; run < 2; ++run) {
        const PostgresServer::Run load = server.psql(script);
        ASSERT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << script.toStdString();
    }
    // The names need their quotes: PostgreSQL folds an unquoted Orders to orders, which this
    // script does not create.
    const PostgresServer::Run insert = server.psql(
        "INSERT INTO shop.\"Cust\" VALUES (1, 'A');\n"
        "INSERT INTO shop.\"Orders\" (\"OrderNo\", \"CustNo\") VALUES (1, 1);\n");
    ASSERT_EQ(insert.exitCode, 0) << insert.err.toStdString();
    // Each entry is an SQL expression, and the results come back in the same order. Amount and Fee
    // are cast to text on the server, because a JSON number would be read as a double and lose
    // digits.
    const QJsonArray values = postgresValues(
        server,
        {QStringLiteral("(SELECT \"Amount\"::text FROM shop.\"Orders\")"),
         QStringLiteral("(SELECT \"Fee\"::text FROM shop.\"Orders\")"),
         QStringLiteral("(SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                        "'shop.\"Orders\"'::regclass AND attname = 'Notes')"),
         QStringLiteral("obj_description('shop.\"Orders\"'::regclass, 'pg_class')"),
         QStringLiteral("col_description('shop.\"Orders\"'::regclass, 3)"),
         QStringLiteral("(SELECT count(*) FROM pg_constraint WHERE conrelid = 'shop.\"Orders\"'::regclass "
                        "AND contype = 'f')")});
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0].toString(), QString::fromLatin1(kLongDecimal));
    EXPECT_EQ(values[1].toString(), QStringLiteral("0.0018"));
    EXPECT_EQ(values[2].toString(), QStringLiteral("bytea"));
    EXPECT_EQ(values[3].toString(), QStringLiteral("Paradox table Orders.DB"));
    // The comment on the column brings together the field's type and size (Alpha of 4 is A4), its
    // picture and its lookup. The lookup is described here although no foreign key could be made
    // of it.
    EXPECT_EQ(values[4].toString(),
              QStringLiteral("Paradox field Region of type A4; picture &&&&; lookup of \"Region\": "
                             "its values come from the first field of Region.DB"));
    // JSON numbers are doubles, hence 1.0. The one key is the lookup into Cust.
    EXPECT_EQ(values[5].toDouble(), 1.0);

    // Lower-case names need no quotes.
    const QByteArray lower = dumped(db, {QStringLiteral("--dialect=postgresql"), QStringLiteral("--names=lower")});
    // This script was made without --schema, so intoSchema gives it a schema of its own, apart
    // from the tables in shop.
    const PostgresServer::Run load = server.psql(intoSchema(QStringLiteral("lower"), lower));
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << lower.toStdString();
    // Customer 1 is in no table of this schema. The insert still passes, because lookups were not
    // asked for as foreign keys in this script.
    const PostgresServer::Run plain = server.psql("INSERT INTO lower.orders (orderno, custno) VALUES (7, 1);\n");
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
}

TEST(SqlMigration, LowerCaseNamesThatWouldCollideAreRefusedAndNothingIsWritten)
{
    // The two tables differ in the case of their letters only, so the test needs a file system
    // that tells Parts.DB from PARTS.db.
    TestDatabase twins({makeTable(QStringLiteral("Parts.DB"), {{"Code", Type::Long, 4}}),
                        makeTable(QStringLiteral("PARTS.db"), {{"Code", Type::Long, 4}})});
    QTemporaryDir config, scratch;
    const QString output = scratch.filePath(QStringLiteral("schema.sql"));
    // The output file exists beforehand with known contents, so that a refusal that had already
    // emptied or replaced it would be noticed. It is closed before the run, which puts the text on
    // disk, and opened again afterwards to compare.
    QFile earlier(output);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier\n");
    earlier.close();
    const DumpRun run = runDumpWith(
        {QStringLiteral("--format=sql"), QStringLiteral("--names=lower"), QStringLiteral("-o"), output, twins.path()},
        config.path());
    // The options are in order and it is the names in the database that do not allow them, so the
    // exit code is 1. Misused options give 2, as in the next test.
    EXPECT_EQ(run.exitCode, 1);
    // Either order of the two names will do, so the test does not depend on which table is read
    // first.
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("--names=lower: \"PARTS\" and \"Parts\" (tables and indexes) would both be "
                                        "\"parts\""))
        || run.err.contains(QStringLiteral("--names=lower: \"Parts\" and \"PARTS\" (tables and indexes) would both be "
                                           "\"parts\"")))
        << run.err.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier\n"));
}

TEST(SqlMigration, SqlOptionsAreRefusedWhereTheyHaveNoMeaning)
{
    TestDatabase db({makeTable(QStringLiteral("A.DB"), {{"X", Type::Alpha, 1}})});
    QTemporaryDir config;
    // The first case gives no --format and is refused, so the default output is not SQL. The third
    // names no dialect and is refused too, as the default dialect is not PostgreSQL.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--clean")}, "--clean goes with --format=sql only"},
        {{QStringLiteral("--format=json"), QStringLiteral("--lookups-as-foreign-keys")},
         "--lookups-as-foreign-keys goes with --format=sql only"},
        {{QStringLiteral("--format=sql"), QStringLiteral("--schema=x")},
         "--schema goes with --dialect=postgresql only"},
        {{QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), QStringLiteral("--schema=")},
         "--schema wants a name"},
        {{QStringLiteral("--format=sql"), QStringLiteral("--names=upper")}, "--names takes \"lower\" only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The database is a readable one and comes after the options, so the refusal can only be
        // due to the options.
        const DumpRun run = runDumpWith(c.arguments + QStringList{db.path()}, config.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST(SqlMigration, CarriageReturnsSurviveTheSqliteShell)
{
    // sqlite3 reads a script a line at a time and takes CR LF for LF: a text
    // with carriage returns must come through it as it was, rows and default.
    TableContents notes = makeTable(QStringLiteral("Notes.DB"),
                                    {{"Id", Type::Long, 4}, {"Line", Type::Alpha, 20}, {"Memo", Type::Memo, 10}}, 1);
    // The carriage returns stand before a line feed, at the end of a text, alone next to a quote
    // that needs escaping, and as the whole value.
    notes.records = {{encodeLong(1), encodeAlpha("a\r\nb", 20), QByteArray("first\r\nsecond\r\n")},
                     {encodeLong(2), encodeAlpha("c\rd'", 20), QByteArray("\r")}};
    ValidityCheck line{1, false};
    line.defaultValue = encodeAlpha("x\r\ny", 20);
    notes.validity = {{}, line};
    notes.writeValidity = true;
    TestDatabase db({notes});
    const QByteArray script = dumped(db, {QStringLiteral("--with-data")});

    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("notes.db"));
    QProcess shell;
    // The script goes through the sqlite3 program's standard input, not through
    // SqliteDatabase::run, since the library takes the text whole and would not show the shell's
    // handling of lines. The program must be on the search path.
    shell.start(QStringLiteral("sqlite3"), {file});
    ASSERT_TRUE(shell.waitForStarted()) << "the sqlite3 program";
    shell.write(script);
    // Closing the channel marks the end of the script. Without it the shell would wait for more
    // input until the time below runs out.
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    SqliteDatabase sqlite;
    // The finished file is read through the library, so the shell's own output cannot alter the
    // carriage returns being compared.
    ASSERT_TRUE(sqlite.attach(file, QStringLiteral("loaded")).isEmpty());
    const auto rows = sqlite.query(QStringLiteral("SELECT \"Line\", \"Memo\" FROM loaded.\"Notes\" ORDER BY \"Id\""));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("first\r\nsecond\r\n"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("c\rd'"));
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("\r"));
    // Only Id is given, so Line takes the column's default, whose CR LF went through the shell
    // inside the CREATE TABLE statement and not in a row.
    ASSERT_TRUE(sqlite.run(QStringLiteral("INSERT INTO loaded.\"Notes\" (\"Id\") VALUES (3)")).isEmpty());
    const auto defaulted = sqlite.query(QStringLiteral("SELECT \"Line\" FROM loaded.\"Notes\" WHERE \"Id\" = 3"));
    ASSERT_EQ(defaulted.size(), 1u);
    EXPECT_EQ(defaulted[0][0].toString(), QStringLiteral("x\r\ny"));
}
