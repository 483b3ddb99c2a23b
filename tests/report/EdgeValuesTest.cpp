// Validity files that do not fit their table, and values at the edges of
// what the formats hold: never written into JSON or SQL as something else.
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Builds small tables whose validity file, header or field names lie at an edge of the format,
// runs the dump program on them and compares its JSON, SQL, --check and --diff output with what
// the edge calls for. Each test lays its folder out through TestDatabase, hands the program a
// temporary configuration folder and reads JSON answers through the helpers below. The checks
// given here number their fields from 0 while the problem texts count from 1, so a check on field
// 1 is reported as "field 2".
TableContents checked(std::vector<Field> fields, std::vector<ValidityCheck> checks, int keyFields = 0)
{
    TableContents table = makeTable(QStringLiteral("T.DB"), std::move(fields), keyFields);
    table.validity = std::move(checks);
    table.writeValidity = true;
    return table;
}

QJsonObject firstTable(const DumpRun& run)
{
    // Output that is not JSON, or that holds no tables, comes out as an empty object instead of a
    // crash.
    return QJsonDocument::fromJson(run.out).object()[QStringLiteral("tables")][0].toObject();
}

QJsonObject checksOf(const QJsonObject& table, int field)
{
    // The field is its position in the JSON array, counted from 0. A field without checks gives an
    // empty object.
    return table[QStringLiteral("fields")][field][QStringLiteral("checks")].toObject();
}

// The structure saved by --format=json reads back as the database it was
// written from: --diff finds them the same.
void expectSavedDocumentReadsBack(const QString& database, const QString& config)
{
    QTemporaryDir scratch;
    const QString saved = scratch.filePath(QStringLiteral("t.json"));
    EXPECT_EQ(runDumpWith({QStringLiteral("--format=json"), QStringLiteral("-o"), saved, database}, config).exitCode,
              0);
    // Status 0 means no difference was found. A document that is refused gives 2 instead, as the
    // last test of these shows, so the two cannot be mixed up here.
    const DumpRun diff = runDumpWith({QStringLiteral("--diff"), saved, database}, config);
    EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString() << diff.text().toStdString();
}

} // namespace

// The validity file of T.DB is the one written for another table of that name.
TEST(EdgeValues, AValidityFileWhoseFooterDisagreesWithTheTableIsOutOfDate)
{
    // One check serves both sides of every case, a minimum of -32767 on the second field, so that
    // only the list of fields differs between the table and the one its validity file was written
    // for.
    ValidityCheck minimum{1, false};
    minimum.minimum = encodeShort(-32768 + 1);
    const struct {
        const char* label;
        TableContents table;
        TableContents writtenFor;
        const char* problem;
    } cases[] = {
        {"a field renamed", checked({{"A", Type::Alpha, 10}, {"B1", Type::Short, 2}}, {minimum}),
         checked({{"A", Type::Alpha, 10}, {"B", Type::Short, 2}}, {minimum}),
         "it names field 2 otherwise than the table does"},
        {"a field of another type", checked({{"A", Type::Alpha, 10}, {"B", Type::Short, 2}}, {minimum}),
         checked({{"A", Type::Alpha, 10}, {"B", Type::Bytes, 2}}, {minimum}),
         "it gives field 2 another type or size than the table does"},
        {"a field of another size", checked({{"A", Type::Alpha, 10}, {"B", Type::Short, 2}}, {minimum}),
         checked({{"A", Type::Alpha, 12}, {"B", Type::Short, 2}}, {minimum}),
         "it gives field 1 another type or size than the table does"},
    };
    QTemporaryDir config;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db({c.table});
        // This has to follow the construction of db, which puts the table's own T.VAL in the
        // folder. Both tables are called T.DB, so the foreign file takes the same name and
        // replaces it.
        db.writeFile(QStringLiteral("T.VAL"), tableFiles(c.writtenFor).at(QStringLiteral("T.VAL")));
        Session session;
        const Table read = readTable(session, db.path(), QStringLiteral("T.DB"));
        EXPECT_EQ(read.validity.status, ValidityStatus::OutOfDate);
        EXPECT_EQ(read.validity.problem, QString::fromUtf8(c.problem));

        const DumpRun check = runDumpWith({QStringLiteral("--check"), db.path()}, config.path());
        EXPECT_TRUE(
            check.text().contains(QStringLiteral("T.DB: validity-out-of-step: T.VAL: ") + QString::fromUtf8(c.problem)))
            << check.text().toStdString();
        const DumpRun sql = runDumpWith(
            {QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()}, config.path());
        // The minimum would come out as a CHECK constraint. Its absence shows that a stale file's
        // limits are not put on a field they may not belong to.
        EXPECT_FALSE(sql.text().contains(QStringLiteral("CHECK"))) << sql.text().toStdString();
        // Position 1 is the field that the only check belongs to, so an empty object means that
        // nothing of the stale file got into the JSON.
        EXPECT_TRUE(checksOf(firstTable(runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path())), 1)
                        .isEmpty());
    }
    // The same file beside the table it was written for is current.
    TestDatabase same({cases[0].table});
    Session session;
    EXPECT_EQ(readTable(session, same.path(), QStringLiteral("T.DB")).validity.status, ValidityStatus::Current);
}

TEST(EdgeValues, AnAutoincrementCounterAtItsLastValueIsNotWrappedToZero)
{
    TestDatabase db({makeTable(QStringLiteral("T.DB"), {{"Id", Type::AutoInc, 4}}, 1)});
    QByteArray header = db.readFile(QStringLiteral("T.DB"));
    // The four bytes from 0x49 hold the last number handed out, here set to 4294967295. The next
    // one is 4294967296, which 32-bit arithmetic would turn into 0. Four bytes replace four, so
    // nothing behind them moves.
    header.replace(0x49, 4, QByteArray(4, '\xff'));
    db.writeFile(QStringLiteral("T.DB"), header);
    QTemporaryDir config;
    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path());
    // A double holds 4294967296 exactly, so comparing for equality is sound.
    EXPECT_EQ(firstTable(json)[QStringLiteral("nextAutoIncrement")].toDouble(), 4294967296.0);
    const DumpRun sql = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()},
                                    config.path());
    // An INTEGER of PostgreSQL ends at 2147483647, so the counter can only be named in a comment.
    EXPECT_TRUE(sql.text().contains(
        QStringLiteral("-- the autoincrement counter 4294967296 does not fit an INTEGER; it is left out")));
    EXPECT_FALSE(sql.text().contains(QStringLiteral("START WITH")));

    // A saved document with it reads back: the database and it are the same.
    expectSavedDocumentReadsBack(db.path(), config.path());
}

TEST(EdgeValues, ValuesAtTheEdgesAreWrittenRightOrLeftOutWithANote)
{
    // The default 0.5 and the maximum 0.75 are stored with 32 decimals, which leaves no digit
    // before the point.
    ValidityCheck half{0, false};
    half.defaultValue = encodeBcd("0.5", 32);
    half.maximum = encodeBcd("0.75", 32);
    ValidityCheck reversed{1, false};
    // The minimum 10 lies above the maximum 5, so no value could satisfy both.
    reversed.minimum = encodeLong(10);
    reversed.maximum = encodeLong(5);
    ValidityCheck farDate{2, false};
    farDate.defaultValue = encodeDate(QDate(10000, 1, 1));
    ValidityCheck notANumber{3, false};
    notANumber.defaultValue = QByteArray::fromHex("fff8000000000000"); // a positive quiet NaN, stored
    // Each check finds its field by the number it was built with: 0 is Rate, 1 Qty, 2 Due and 3
    // Ratio. Moving a field here means renumbering its check.
    const TableContents table = checked(
        {{"Rate", Type::Bcd, 32}, {"Qty", Type::Long, 4}, {"Due", Type::Date, 4}, {"Ratio", Type::Number, 8}},
        {half, reversed, farDate, notANumber});
    TestDatabase db({table});
    QTemporaryDir config;

    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path());
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject read = firstTable(json);
    EXPECT_EQ(checksOf(read, 0)[QStringLiteral("default")].toDouble(), 0.5);
    // A year of more than four digits is written with a sign in front, so that it cannot be read
    // as a shorter year with digits left over.
    EXPECT_EQ(checksOf(read, 2)[QStringLiteral("default")].toString(), QStringLiteral("+10000-01-01"));
    // JSON has no number for a NaN. The default becomes an object whose "undecoded" member is a
    // string.
    EXPECT_TRUE(checksOf(read, 3)[QStringLiteral("default")][QStringLiteral("undecoded")].isString());

    const DumpRun postgresql = runDumpWith(
        {QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()}, config.path());
    const QString script = postgresql.text();
    EXPECT_TRUE(script.contains(QStringLiteral("\"Rate\" NUMERIC(32, 32) DEFAULT 0.50000000000000000000000000000000 "
                                               "CHECK (\"Rate\" <= 0.75000000000000000000000000000000)")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("-- the minimum of \"Qty\" lies above its maximum")));
    // The comma straight after the type proves that neither bound of Qty became a CHECK.
    EXPECT_TRUE(script.contains(QStringLiteral("\"Qty\" INTEGER,")));
    EXPECT_TRUE(script.contains(
        QStringLiteral("-- the default of \"Due\" is left out: the date lies outside the years 1 to 9999")));
    EXPECT_TRUE(script.contains(QStringLiteral("-- the default of \"Ratio\" is left out: the stored bytes")));

    const DumpRun check = runDumpWith({QStringLiteral("--check"), db.path()}, config.path());
    EXPECT_TRUE(check.text().contains(
        QStringLiteral("T.DB: validity-bounds-reversed: T.VAL: the minimum of field \"Qty\" lies above its maximum")))
        << check.text().toStdString();

    // The saved document reads back as the database it was written from.
    expectSavedDocumentReadsBack(db.path(), config.path());
}

TEST(EdgeValues, AFieldWithAnEmptyNameKeepsThePrimaryKey)
{
    TestDatabase db({makeTable(QStringLiteral("T.DB"), {{"", Type::Long, 4}, {"Name", Type::Alpha, 10}}, 1)});
    QTemporaryDir config;
    const DumpRun sqlite = runDumpWith({QStringLiteral("--format=sql"), db.path()}, config.path());
    // SQLite accepts an empty quoted name, so the key keeps it. PostgreSQL refuses one, which is
    // why the next script calls the field "unnamed".
    EXPECT_TRUE(sqlite.text().contains(QStringLiteral("CONSTRAINT \"T_pkey\" PRIMARY KEY (\"\")")))
        << sqlite.text().toStdString();
    const DumpRun postgresql = runDumpWith(
        {QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()}, config.path());
    EXPECT_TRUE(postgresql.text().contains(QStringLiteral("CONSTRAINT \"T_pkey\" PRIMARY KEY (\"unnamed\")")))
        << postgresql.text().toStdString();
}

TEST(EdgeValues, AJsonNumberBeyondSixtyFourBitsIsOutsideItsRangeNotCast)
{
    TestDatabase db({makeTable(QStringLiteral("T.DB"), {{"A", Type::Alpha, 1}})});
    QTemporaryDir config, scratch;
    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path());
    QByteArray document = json.out;
    // The replacement relies on the exact spacing the program writes. Were the text not found, the
    // document would stay as it was and --diff would report no difference. The new value 1e19 lies
    // above 9223372036854775807, the largest signed 64-bit number.
    document.replace("\"recordCount\": 0", "\"recordCount\": 1e19");
    const QString saved = scratch.filePath(QStringLiteral("t.json"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document);
    // Closing flushes the buffered bytes, which the program started next has to find on disk.
    file.close();
    const DumpRun diff = runDumpWith({QStringLiteral("--diff"), saved, db.path()}, config.path());
    EXPECT_EQ(diff.exitCode, 2);
    EXPECT_TRUE(diff.err.contains(QStringLiteral("10000000000000000000 is outside 0 to 4294967295")))
        << diff.err.toStdString();
}
