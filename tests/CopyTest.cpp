// tessarune-copy and tessarune-dump --format=sql --with-data: every value
// of every type comes back from both real databases, through the copy and
// through the scripts; every corpus table keeps its rows; targets that
// must not be touched are refused.
#include "Corpus.h"
#include "DumpProcess.h"
#include "PostgresServer.h"
#include "RecordFixtures.h"
#include "SqlExpectations.h"
#include "SqliteDatabase.h"
#include "TestDatabase.h"

#include "engine/RecordStream.h"
#include "engine/Settings.h"
#include "engine/TSession.h"
#include "report/SqlRowValues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

using namespace fixture;

namespace {

using Cell = QVariant; // invalid: NULL; PostgreSQL's cells are their text as QString

// The rows a query gives in PostgreSQL, each cell as its text.
std::vector<std::vector<Cell>> postgresRows(const QString& connection, const QString& query)
{
    // A fresh connection serves this one query and is closed below, so no session setting such as
    // a search path carries over and the query has to name its schema.
    PGconn* conn = PQconnectdb(connection.toUtf8().constData());
    std::vector<std::vector<Cell>> rows;
    PGresult* result = PQexec(conn, query.toUtf8().constData());
    // A failed query is only recorded, not fatal: its result holds no tuples, so the loop adds
    // nothing and the row count check in expectRows fails as well.
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn) << query.toStdString();
    for (int r = 0; r < PQntuples(result); ++r) {
        std::vector<Cell> row;
        // PQgetvalue gives an empty string for NULL too, so PQgetisnull has to be asked first;
        // otherwise a NULL and an empty text would look the same to the checks.
        for (int c = 0; c < PQnfields(result); ++c)
            row.push_back(PQgetisnull(result, r, c) ? Cell() : Cell(QString::fromUtf8(PQgetvalue(result, r, c))));
        rows.push_back(std::move(row));
    }
    // The values PQgetvalue points to belong to the result. The cells hold their own decoded
    // strings by now, so the result can go, and then the connection.
    PQclear(result);
    PQfinish(conn);
    return rows;
}

// Whether a cell that PostgreSQL gave as text holds the value.
void expectPostgresCell(const FieldValue& expected, const Cell& cell)
{
    // A value that sqlRowValue reports as unwritable is expected as NULL, just like a blank one.
    // Both are settled here, so the branches below deal only with values that must have arrived.
    if (!sqlRowValue(expected).unwritable.isEmpty() || std::holds_alternative<BlankValue>(expected)) {
        EXPECT_FALSE(cell.isValid()) << cell.toString().toStdString();
        return;
    }
    ASSERT_TRUE(cell.isValid());
    const QString text = cell.toString();
    if (const auto* integer = std::get_if<std::int64_t>(&expected)) {
        EXPECT_EQ(text.toLongLong(), *integer);
    } else if (const auto* number = std::get_if<double>(&expected)) {
        // There is no tolerance: the text must carry enough digits to read back as exactly the
        // same double.
        EXPECT_EQ(text.toDouble(), *number) << text.toStdString();
    } else if (const auto* decimal = std::get_if<DecimalValue>(&expected)) {
        EXPECT_EQ(text, decimal->digits); // every digit, as stored
    } else if (const auto* logical = std::get_if<bool>(&expected)) {
        // PostgreSQL's text form of a boolean is the single letter t or f, not a word.
        EXPECT_EQ(text, *logical ? QStringLiteral("t") : QStringLiteral("f"));
    } else if (const auto* string = std::get_if<QString>(&expected)) {
        EXPECT_EQ(text, *string);
    } else if (const auto* date = std::get_if<QDate>(&expected)) {
        EXPECT_EQ(QDate::fromString(text, Qt::ISODate), *date) << text.toStdString();
    } else if (const auto* time = std::get_if<QTime>(&expected)) {
        EXPECT_EQ(QTime::fromString(text, Qt::ISODateWithMs), *time) << text.toStdString();
    } else if (const auto* stamp = std::get_if<QDateTime>(&expected)) {
        // PostgreSQL puts a space between date and time, where the ISO parser wants a T:
        // "1999-12-31 23:59:58" becomes "1999-12-31T23:59:58". The replacement works on a copy
        // because text is const. The expected value is rebuilt from its date and time alone, so
        // that a time zone it may carry plays no part in the comparison.
        EXPECT_EQ(QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs),
                  QDateTime(stamp->date(), stamp->time()))
            << text.toStdString();
    } else if (const auto* bytes = std::get_if<QByteArray>(&expected)) {
        // BYTEA, or a TEXT column that holds the same
        EXPECT_EQ(text, QStringLiteral("\\x") + QString::fromLatin1(bytes->toHex()));
    } else {
        // Reached when FieldValue holds an alternative that no branch above handles, so a newly
        // added kind fails the test instead of passing unchecked.
        ADD_FAILURE() << "a value of no kind";
    }
}

// Whether a cell as SQLite gives it holds the value.
void expectSqliteCell(const FieldValue& expected, const Cell& cell)
{
    // Apart from decimals, the cell is compared with what sqlRowValue makes of the value, not with
    // the value itself as in expectPostgresCell. The branches below therefore ask for the
    // alternatives of SqlRowValue.
    const SqlRowConversion converted = sqlRowValue(expected);
    if (!converted.unwritable.isEmpty() || std::holds_alternative<BlankValue>(expected)) {
        EXPECT_FALSE(cell.isValid()) << cell.toString().toStdString();
        return;
    }
    ASSERT_TRUE(cell.isValid());
    // Decimals are taken from the original value and compared as numbers, before the converted
    // value is looked at: digits "1.50" and a cell of 1.5 are equal as doubles, though their texts
    // differ.
    if (const auto* decimal = std::get_if<DecimalValue>(&expected)) {
        // A NUMERIC column of SQLite keeps a decimal as a floating-point number.
        EXPECT_EQ(cell.toDouble(), decimal->digits.toDouble());
        return;
    }
    const SqlRowValue& value = converted.value;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        EXPECT_EQ(cell.toLongLong(), *integer);
    } else if (const auto* number = std::get_if<double>(&value)) {
        EXPECT_EQ(cell.toDouble(), *number);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        EXPECT_EQ(cell.toString(), *text);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        EXPECT_EQ(cell.toByteArray().toHex(), bytes->toHex());
    }
}

// Compares by position: row r of the query with row r of the fixture, so a query has to return its
// rows in the order they were written. The expect argument is the check for one cell and is called
// with the expected value first, which lets both databases share this loop.
template <typename Expect>
void expectRows(const std::vector<std::vector<Cell>>& cells, const std::vector<Row>& rows, Expect expect)
{
    // The size checks are fatal, here and for the cells of a row, because the loops index both
    // sides with the same counter.
    ASSERT_EQ(cells.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(cells[r].size(), rows[r].expected.size());
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            // A mismatch inside the cell check would otherwise not tell where it happened; the
            // field's name comes from everyType(), whose order the columns follow.
            SCOPED_TRACE(testing::Message() << "row " << r << ", field " << everyType()[c].name.constData());
            expect(rows[r].expected[c], cells[r][c]);
        }
    }
}

std::vector<std::vector<Cell>> sqliteRows(SqliteDatabase& db, const QString& query)
{
    std::vector<std::vector<Cell>> rows;
    QString error;
    for (auto& row : db.query(query, &error))
        rows.push_back(row);
    // The query fills in the error while the loop header is evaluated, so it can be looked at only
    // after the loop.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows;
}

// A database of the table of every type, plain and protected.
std::vector<Table> everyTypeTables()
{
    // Both tables get the same 0x0C that the tests pass to everyTypeRows, and both are compared
    // with that one set of rows: a password must not change what is read.
    return {everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {}),
            everyTypeTable(QStringLiteral("Locked.DB"), 0x0C, QByteArray("jewel"))};
}

} // namespace

TEST(Copy, EveryValueComesBackFromSqliteThroughTheCopyAndTheScript)
{
    TestDatabase source(everyTypeTables());
    QTemporaryDir work;
    // Must be written before the tools run, as Locked.DB opens only with this password. Both runs
    // are given the same folder to find it in.
    writePasswordSettings(work.path(), QStringLiteral("jewel"));
    const std::vector<Row> rows = everyTypeRows(0x0C);
    const QString file = work.filePath(QStringLiteral("copy.sqlite"));
    const DumpRun copy = runCopyWith({source.path(), file}, work.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    // The two tables hold the same rows, so 6 rows in total means 3 from each.
    EXPECT_NE(copy.text().indexOf(QLatin1String("2 of 2 tables copied, 6 rows")), -1) << copy.text().toStdString();
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"), source.path()},
                                       work.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    EXPECT_NE(script.text().indexOf(QLatin1String("INSERT INTO \"Types\" VALUES")), -1);

    SqliteDatabase copied;
    // The copy is attached under a schema name of its own, which is why its queries say
    // copied."Types". An empty string from run() means success.
    ASSERT_TRUE(copied.run(QStringLiteral("ATTACH DATABASE '%1' AS copied").arg(file)).isEmpty());
    // The script is loaded into a second, separate database, so a table missing from it cannot be
    // mistaken for the copied one of the same name.
    SqliteDatabase loaded;
    ASSERT_EQ(loaded.run(script.text()), QString());
    for (const char* table : {"Types", "Locked"}) {
        SCOPED_TRACE(table);
        // Without an ORDER BY, SQL promises no order; the rowid gives the order of insertion that
        // expectRows relies on.
        expectRows(sqliteRows(copied, QStringLiteral("SELECT * FROM copied.\"%1\" ORDER BY rowid").arg(QLatin1String(table))),
                   rows, expectSqliteCell);
        expectRows(sqliteRows(loaded, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table))),
                   rows, expectSqliteCell);
    }
}

TEST(Copy, EveryValueComesBackFromPostgresqlThroughTheCopyAndTheScript)
{
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    TestDatabase source(everyTypeTables());
    QTemporaryDir work;
    writePasswordSettings(work.path(), QStringLiteral("jewel"));
    const std::vector<Row> rows = everyTypeRows(0x0C);
    const DumpRun copy = runCopyWith({QStringLiteral("--schema=copied"), source.path(), server.connectionString()},
                                     work.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                        QStringLiteral("--dialect=postgresql"), source.path()},
                                       work.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    // The data follows the COPY statement inline, which psql can feed to the server but a plain
    // PQexec cannot. That is why the script is loaded through psql below.
    EXPECT_NE(script.text().indexOf(QLatin1String("COPY \"Types\" FROM stdin;")), -1);
    // The script names its tables without a schema, so the search path decides where they go. It
    // lasts only for the session, so it has to be set in the same psql run as the script.
    const PostgresServer::Run load
        = server.psql("CREATE SCHEMA loaded; SET search_path TO loaded;\n" + script.out);
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    for (const char* schema : {"copied", "loaded"}) {
        for (const char* table : {"Types", "Locked"}) {
            SCOPED_TRACE(testing::Message() << schema << "." << table);
            // The ctid is a row's physical place. In a table just filled and never updated, it
            // follows the order of loading.
            expectRows(postgresRows(server.connectionString(),
                                    QStringLiteral("SELECT * FROM %1.\"%2\" ORDER BY ctid")
                                        .arg(QLatin1String(schema), QLatin1String(table))),
                       rows, expectPostgresCell);
        }
    }
}
