// tessarune-copy and tessarune-dump --format=sql --with-data: every value
// of every type comes back from both real databases, through the copy and
// through the scripts; every corpus table keeps its rows, and their values
// agree with an independent reader; targets that must not be touched are
// refused.
#include "engine/RecordStream.h"
#include "engine/Session.h"
#include "engine/Settings.h"
#include "report/sql/SqlDialect.h"
#include "report/sql/SqlRowValues.h"
#include "report/sql/SqlSchemaPlan.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/PxlibOracle.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SqlExpectations.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
    // libpq reports failures in the result instead of throwing. A failed connection or query is
    // recorded by the check below, and the loops then run over no rows, so the caller gets an
    // empty list.
    PGconn* conn = PQconnectdb(connection.toUtf8().constData());
    std::vector<std::vector<Cell>> rows;
    PGresult* result = PQexec(conn, query.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn) << query.toStdString();
    for (int r = 0; r < PQntuples(result); ++r) {
        std::vector<Cell> row;
        // PQgetvalue gives an empty string for NULL, so only PQgetisnull can tell NULL from an
        // empty text.
        for (int c = 0; c < PQnfields(result); ++c)
            row.push_back(PQgetisnull(result, r, c) ? Cell() : Cell(QString::fromUtf8(PQgetvalue(result, r, c))));
        rows.push_back(std::move(row));
    }
    // The texts belong to the result, and they have been copied into QStrings by now. PQfinish is
    // due even when the connection failed.
    PQclear(result);
    PQfinish(conn);
    return rows;
}

// Whether a cell that PostgreSQL gave as text holds the value.
void expectPostgresCell(const FieldValue& expected, const Cell& cell)
{
    // A blank field and a value that no SQL column can hold both have to arrive as NULL, and not
    // as 0 or an empty text.
    if (!sqlRowValue(expected).unwritable.isEmpty() || std::holds_alternative<BlankValue>(expected)) {
        EXPECT_FALSE(cell.isValid()) << cell.toString().toStdString();
        return;
    }
    ASSERT_TRUE(cell.isValid());
    const QString text = cell.toString();
    // The comparison is with the value as the table holds it, not with what sqlRowValue makes of
    // it, so a mistake in the conversion shows up here.
    if (const auto* integer = std::get_if<std::int64_t>(&expected)) {
        EXPECT_EQ(text.toLongLong(), *integer);
    } else if (const auto* number = std::get_if<double>(&expected)) {
        // Compared without a tolerance: the server's text must have enough digits to give back the
        // very same number.
        EXPECT_EQ(text.toDouble(), *number) << text.toStdString();
    } else if (const auto* decimal = std::get_if<DecimalValue>(&expected)) {
        EXPECT_EQ(text, decimal->digits); // every digit, as stored
    } else if (const auto* logical = std::get_if<bool>(&expected)) {
        // PostgreSQL writes logical values as t and f.
        EXPECT_EQ(text, *logical ? QStringLiteral("t") : QStringLiteral("f"));
    } else if (const auto* string = std::get_if<QString>(&expected)) {
        EXPECT_EQ(text, *string);
    } else if (const auto* date = std::get_if<QDate>(&expected)) {
        EXPECT_EQ(QDate::fromString(text, Qt::ISODate), *date) << text.toStdString();
    } else if (const auto* time = std::get_if<QTime>(&expected)) {
        EXPECT_EQ(QTime::fromString(text, Qt::ISODateWithMs), *time) << text.toStdString();
    } else if (const auto* stamp = std::get_if<QDateTime>(&expected)) {
        // PostgreSQL puts a space between date and time where the ISO form has a T. The expected
        // value is rebuilt from its date and time, so both sides are compared as local time,
        // whatever time zone the original carries.
        EXPECT_EQ(QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs),
                  QDateTime(stamp->date(), stamp->time()))
            << text.toStdString();
    } else if (const auto* bytes = std::get_if<QByteArray>(&expected)) {
        // BYTEA, or a TEXT column that holds the same
        EXPECT_EQ(text, QStringLiteral("\\x") + QString::fromLatin1(bytes->toHex()));
    } else {
        // A kind of value that no branch above handles fails here instead of passing unchecked.
        ADD_FAILURE() << "a value of no kind";
    }
}

// Whether a cell as SQLite gives it holds the value.
void expectSqliteCell(const FieldValue& expected, const Cell& cell)
{
    // SQLite has no types of its own for dates, times or logicals, so the cell is compared with
    // the converted form. Its kinds are fewer than those in expectPostgresCell: integer, number,
    // text and bytes.
    const SqlRowConversion converted = sqlRowValue(expected);
    if (!converted.unwritable.isEmpty() || std::holds_alternative<BlankValue>(expected)) {
        EXPECT_FALSE(cell.isValid()) << cell.toString().toStdString();
        return;
    }
    ASSERT_TRUE(cell.isValid());
    // This has to come before the branches on the converted value, because the cell is a number
    // whatever form the digits were sent in.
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
    } else if (const auto* text = std::get_if<SqlText>(&value)) {
        EXPECT_EQ(cell.toString(), QString::fromStdString(text->utf8));
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        // Hexadecimal makes a difference readable in the failure message.
        EXPECT_EQ(cell.toByteArray().toHex(), bytes->toHex());
    }
}

// Compares the result of a query with the expected rows by position, handing each pair to the
// given function as expected value and cell. The query therefore has to select all columns in
// field order and sort by the order in which the rows were stored.
template <typename Expect>
void expectRows(const std::vector<std::vector<Cell>>& cells, const std::vector<Row>& rows, Expect expect)
{
    // Both size checks are ASSERTs because the loops index the two sides together; a missing row
    // or column would otherwise be read past the end.
    ASSERT_EQ(cells.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(cells[r].size(), rows[r].expected.size());
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", field " << everyType()[c].name.constData());
            expect(rows[r].expected[c], cells[r][c]);
        }
    }
}

// Runs a query in SQLite and fails the test if it reports an error. The rows read are returned
// even then, so callers that index into the result check its size first or rely on a query that
// gives a row.
std::vector<std::vector<Cell>> sqliteRows(SqliteDatabase& db, const QString& query)
{
    std::vector<std::vector<Cell>> rows;
    QString error;
    // The query runs once, before the first pass of the loop, and fills in the error then; that is
    // why it is looked at only afterwards.
    for (auto& row : db.query(query, &error))
        rows.push_back(row);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows;
}

// A database of the table of every type, plain and protected.
std::vector<TableContents> everyTypeTables()
{
    // Both tables are made with the number that the tests also pass to everyTypeRows, so one list
    // of expected rows serves for both. The password is the one the tests write into the settings.
    return {everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {}),
            everyTypeTable(QStringLiteral("Locked.DB"), 0x0C, QByteArray("jewel"))};
}

} // namespace

TEST(Copy, EveryValueComesBackFromSqliteThroughTheCopyAndTheScript)
{
    TestDatabase source(everyTypeTables());
    QTemporaryDir work;
    // Both programs run with this folder as their working place, and Locked.DB can be read only
    // with the password written here.
    writePasswordSettings(work.path(), QStringLiteral("jewel"));
    const std::vector<Row> rows = everyTypeRows(0x0C);
    const QString file = work.filePath(QStringLiteral("copy.sqlite"));
    const DumpRun copy = runCopyWith({source.path(), file}, work.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    // Each of the two tables has three rows, which makes six.
    EXPECT_NE(copy.text().indexOf(QLatin1String("2 of 2 tables copied, 6 rows")), -1) << copy.text().toStdString();
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"), source.path()},
                                       work.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    EXPECT_NE(script.text().indexOf(QLatin1String("INSERT INTO \"Types\" VALUES")), -1);

    // Three databases are compared: the file made by the copy, attached under the name copied, one
    // loaded from the whole script, and one loaded section by section. The last two hold their
    // tables in the main database, so their queries need no prefix.
    SqliteDatabase copied;
    ASSERT_TRUE(copied.attach(file, QStringLiteral("copied")).isEmpty());
    SqliteDatabase loaded;
    ASSERT_EQ(loaded.run(script.text()), QString());
    // The three sections one after the other load the same.
    SqliteDatabase sections;
    // The order matters, since all three parts go into one database: the tables have to exist
    // before their rows are inserted.
    for (const char* section : {"--section=pre-data", "--section=data", "--section=post-data"}) {
        const DumpRun part = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                          QString::fromLatin1(section), source.path()},
                                         work.path());
        ASSERT_EQ(part.exitCode, 0) << part.err.toStdString();
        // The std::string makes this a comparison of texts; two char pointers would be compared by
        // address. Tables may be created in the first section only, and rows inserted in the
        // second only.
        EXPECT_EQ(part.text().contains(QLatin1String("CREATE TABLE")), section == std::string("--section=pre-data"));
        EXPECT_EQ(part.text().contains(QLatin1String("INSERT INTO")), section == std::string("--section=data"));
        ASSERT_EQ(sections.run(part.text()), QString()) << section;
    }
    for (const char* table : {"Types", "Locked"}) {
        SCOPED_TRACE(table);
        // The rowid follows the order of insertion, which expectRows needs. The first placeholder
        // takes the prefix of the attached database or nothing.
        const QString select = QStringLiteral("SELECT * FROM %1\"%2\" ORDER BY rowid");
        expectRows(sqliteRows(copied, select.arg(QStringLiteral("copied."), QLatin1String(table))), rows,
                   expectSqliteCell);
        expectRows(sqliteRows(loaded, select.arg(QString(), QLatin1String(table))), rows, expectSqliteCell);
        expectRows(sqliteRows(sections, select.arg(QString(), QLatin1String(table))), rows, expectSqliteCell);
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
    // The copy and the script create tables of the same names on one server, so each gets a schema
    // of its own.
    const DumpRun copy = runCopyWith({QStringLiteral("--schema=copied"), source.path(), server.connectionString()},
                                     work.path());
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                        QStringLiteral("--dialect=postgresql"), source.path()},
                                       work.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    EXPECT_NE(script.text().indexOf(QLatin1String("COPY \"Types\" FROM stdin;")), -1);
    // The script names its tables without a schema, so the search path decides that they are
    // created in loaded. It is run by psql because the rows follow COPY ... FROM stdin in the
    // text, which an ordinary query call could not take.
    const PostgresServer::Run load = server.psql("CREATE SCHEMA loaded; SET search_path TO loaded;\n" + script.out);
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    for (const char* schema : {"copied", "loaded"}) {
        for (const char* table : {"Types", "Locked"}) {
            SCOPED_TRACE(testing::Message() << schema << "." << table);
            // ctid is the place of a row in the table's storage. In a table that was only filled,
            // never updated, it gives the order of insertion.
            expectRows(postgresRows(server.connectionString(),
                                    QStringLiteral("SELECT * FROM %1.\"%2\" ORDER BY ctid")
                                        .arg(QLatin1String(schema), QLatin1String(table))),
                       rows, expectPostgresCell);
        }
    }
}

namespace {

// A table of a database as the copy names it: its SQL name and columns, its
// file, and the records the reader reads of it (none where it cannot be read
// to its end).
struct CopiedTable {
    // The name is used in SQL and the file name for reading the source; they differ, as in Types
    // and Types.DB. The columns stand in the order of the table's fields, so a field's position
    // finds its column.
    QString name;
    std::vector<QString> columns;
    QString fileName;
    std::uint64_t count = 0;
};

std::vector<CopiedTable> copiedTables(const QString& database, const QString& password)
{
    // Built on default settings with the one password added, so that the settings of the user
    // running the test play no part.
    Session session{Settings()};
    session.addPassword(password);
    ReadOptions options;
    // A damaged table must not end the reading of the whole database, since the other tables are
    // checked as well.
    options.onFailure = OnTableFailure::GoOn;
    options.table.judgePrimaryIndex = true;
    const DatabaseModel model = readDatabase(session, database, options);
    std::vector<CopiedTable> tables;
    // The names come from the plan for SQLite and are used in the PostgreSQL queries too, so the
    // corpus test also expects both databases to name tables and columns alike.
    for (const SqlTable& table : planSqlSchema(model, sqliteDialect()).tables) {
        // The rows before damage, which the copy keeps.
        std::uint64_t count = 0;
        // If reading throws, the count keeps the number of records read so far, which is what the
        // copy is expected to hold. If the stream cannot even be opened, it stays 0, and the table
        // is still listed and its count still checked.
        try {
            RecordStream records(session, database, table.table->name);
            std::vector<FieldValue> values;
            while (records.next(values))
                ++count;
        } catch (const EngineError&) {
            // counted up to the damage
        }
        tables.push_back({table.name, table.columns, table.table->name, count});
    }
    return tables;
}

// The values of a copied table, read back from both databases, agree with
// pxlib's reading of its file (blob fields left out).
void expectValuesOfPxlib(const QString& database, const CopiedTable& table, SqliteDatabase& sqlite,
                         const QString& connection, const QString& schema)
{
    // The fields and types of this reading run in parallel: entry i of fields is the position of a
    // column in our table, and entry i of types says how the value is to be turned into text.
    const oracle::PxlibTable theirs = oracle::readPxlib(database + QLatin1Char('/') + table.fileName);
    std::vector<QStringList> held;
    for (const QStringList& record : theirs.records) {
        QStringList texts;
        for (qsizetype i = 0; i < record.size() && std::size_t(i) < theirs.types.size(); ++i)
            texts << oracle::heldText(theirs.types[std::size_t(i)], record[i]);
        held.push_back(texts);
    }
    // Only the columns that pxlib's reading covers are selected, in its order, so cell i of a row
    // belongs to type i. The quotes allow names with spaces and keep their case in PostgreSQL.
    QStringList columns;
    for (const int field : theirs.fields)
        columns << QLatin1Char('"') + table.columns[std::size_t(field)] + QLatin1Char('"');
    // This call fills in %1 only. The placeholders %2 and %3 stay for the prefix and the table
    // name, which differ between the two databases.
    const QString select = QStringLiteral("SELECT %1 FROM %2\"%3\"").arg(columns.join(QStringLiteral(", ")));
    // Turns rows into lists of text by the given function, because the two databases return the
    // same value in different forms. Both lists are then held against the same records of pxlib.
    const auto texts = [&](const std::vector<std::vector<Cell>>& rows, auto cellText) {
        std::vector<QStringList> records;
        for (const std::vector<Cell>& row : rows) {
            QStringList record;
            for (std::size_t i = 0; i < row.size(); ++i)
                record << cellText(theirs.types[i], row[i]);
            records.push_back(record);
        }
        return records;
    };
    // With no column left, the statement would read SELECT FROM, which SQLite does not accept.
    if (columns.isEmpty())
        return; // blob fields only
    {
        SCOPED_TRACE("SQLite");
        oracle::expectSameRecords(
            texts(sqliteRows(sqlite, select.arg(QStringLiteral("copied."), table.name)), oracle::sqliteCellText), held);
    }
    {
        SCOPED_TRACE("PostgreSQL");
        oracle::expectSameRecords(
            texts(postgresRows(connection, select.arg(QLatin1Char('"') + schema + QStringLiteral("\"."), table.name)),
                  oracle::postgresCellText),
            held);
    }
}

} // namespace

TEST(Copy, EveryCorpusTableKeepsItsRowsAndValuesInBothDatabases)
{
    REQUIRE_CORPUS();
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QTemporaryDir work;
    writePasswordSettings(work.path(), QStringLiteral("123"));
    // Each folder is copied twice, into an SQLite file and a PostgreSQL schema that both bear its
    // name, so the results of different folders never meet.
    for (const QString& folder : corpusDatabases()) {
        SCOPED_TRACE(folder.toStdString());
        const QString database = corpusDir() + QLatin1Char('/') + folder;
        // The one damaged table of the corpus is named; the others go in.
        const bool damaged = folder == QLatin1String("pdx_areas");
        const QString file = work.filePath(folder + QStringLiteral(".sqlite"));
        const DumpRun sqlite = runCopyWith({database, file}, work.path());
        const DumpRun postgres = runCopyWith(
            {QStringLiteral("--schema=") + folder, database, server.connectionString()}, work.path());
        // Each message is tested in both directions: contains() must equal the condition, so it
        // has to appear for the one folder and be absent for all others. The damaged database
        // gives exit code 1 although its readable rows are copied.
        for (const DumpRun* run : {&sqlite, &postgres}) {
            EXPECT_EQ(run->exitCode, damaged ? 1 : 0) << run->err.toStdString();
            EXPECT_EQ(run->err.contains(QLatin1String("ZIPCODES.DB: the rows stop early, after 43155 rows, which are "
                                                      "copied: ZIPCODES.DB, data block 686: ")),
                      damaged)
                << run->err.toStdString();
            // Stored bytes that form no number are NULL, and said to be.
            EXPECT_EQ(run->err.contains(QLatin1String("bcd.db: 3 values no SQL column holds are NULL")),
                      folder == QLatin1String("pdx_fields"))
                << run->err.toStdString();
        }
        SqliteDatabase copied;
        ASSERT_TRUE(copied.attach(file, QStringLiteral("copied")).isEmpty());
        // The expected counts come from reading the source again, not from what the copy printed.
        for (const CopiedTable& table : copiedTables(database, QStringLiteral("123"))) {
            SCOPED_TRACE(table.name.toStdString());
            const QString quoted = QLatin1Char('"') + table.name + QLatin1Char('"');
            const auto inSqlite = sqliteRows(copied, QStringLiteral("SELECT count(*) FROM copied.") + quoted);
            ASSERT_EQ(inSqlite.size(), 1u);
            EXPECT_EQ(inSqlite[0][0].toULongLong(), table.count);
            const auto inPostgres = postgresRows(server.connectionString(),
                                                 QStringLiteral("SELECT count(*) FROM \"%1\".%2").arg(folder, quoted));
            ASSERT_EQ(inPostgres.size(), 1u);
            EXPECT_EQ(inPostgres[0][0].toULongLong(), table.count);
            // The rows of the table cut short are those of the CSV (CsvDump).
            if (table.count > 0 && table.fileName != QLatin1String("ZIPCODES.DB"))
                expectValuesOfPxlib(database, table, copied, server.connectionString(), folder);
        }
    }
    // The stored counter numbers the next row in both.
    EXPECT_EQ(postgresRows(server.connectionString(),
                           QStringLiteral("SELECT identity_start FROM information_schema.columns WHERE table_schema = "
                                          "'controleestoque' AND table_name = 'entrada' AND column_name = 'Codigo'")),
              (std::vector<std::vector<Cell>>{{QStringLiteral("23")}}));
    // The two databases note the counter differently: PostgreSQL keeps the number to be given
    // next, 23, while sqlite_sequence keeps the last one given, 22. Both lead to 23 for the next
    // row.
    SqliteDatabase counters;
    ASSERT_TRUE(
        counters.attach(work.filePath(QStringLiteral("controleestoque.sqlite")), QStringLiteral("copied")).isEmpty());
    EXPECT_EQ(sqliteRows(counters, QStringLiteral("SELECT seq FROM copied.sqlite_sequence WHERE name = 'entrada'")),
              (std::vector<std::vector<Cell>>{{qint64(22)}}));
    // The rows of this one break its key and a foreign key: both are said, and
    // PostgreSQL keeps a unique constraint and a foreign key NOT VALID.
    const DumpRun locadora = runCopyWith(
        {QStringLiteral("--schema=again"), corpusFolder("locadora"), server.connectionString()}, work.path());
    EXPECT_EQ(locadora.exitCode, 0);
    EXPECT_TRUE(locadora.err.contains(QLatin1String("Movimentos.db: 1 rows leave a part of the primary key blank")))
        << locadora.err.toStdString();
    EXPECT_TRUE(locadora.err.contains(QLatin1String("Movimentos.db: 1 rows refer to no row of CD.db")))
        << locadora.err.toStdString();
    const auto constraints = postgresRows(
        server.connectionString(),
        QStringLiteral("SELECT contype, convalidated, count(*) FROM pg_constraint c JOIN pg_namespace n ON n.oid = "
                       "c.connamespace WHERE n.nspname = 'again' AND conrelid = 'again.\"Movimentos\"'::regclass "
                       "GROUP BY 1, 2 ORDER BY 1, 2"));
    // No row of type p is among the three groups: the blank key part rules out a primary key, and
    // the unique constraint stands in its place. The query sorts by type and then false before
    // true, which fixes the order of the rows checked here.
    ASSERT_EQ(constraints.size(), 3u);
    // The type f is a foreign key and u a unique constraint; the second column says whether
    // existing rows were checked. Of the two foreign keys, the one that a row breaks is not
    // validated.
    EXPECT_EQ(constraints[0], (std::vector<Cell>{QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("1")}));
    EXPECT_EQ(constraints[1], (std::vector<Cell>{QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("1")}));
    EXPECT_EQ(constraints[2], (std::vector<Cell>{QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("1")}));
}

TEST(Copy, RefusesTargetsItMustNotTouchAndReplacesOnlyWhenAsked)
{
    TestDatabase source({everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {})});
    QTemporaryDir work;
    const QString existing = work.filePath(QStringLiteral("kept.sqlite"));
    // Makes a database with one row that must survive the refused runs. DETACH closes the file
    // again, so that it is not held open while the program works on it.
    SqliteDatabase maker;
    ASSERT_EQ(maker.attach(existing, QStringLiteral("kept")), QString());
    ASSERT_EQ(
        maker.run(QStringLiteral("CREATE TABLE kept.kept (text); INSERT INTO kept.kept VALUES ('not to be lost'); "
                                 "DETACH DATABASE kept;")),
        QString());
    // Taken before the runs and compared afterwards, since a target inside the database's folder
    // would add a file there.
    const QStringList sourceFiles = QDir(source.path()).entryList(QDir::Files);
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 2 stands for a command line or target that is refused, and 1 for a database that
    // cannot be read. The messages are fragments, enough to tell which rule was applied.
    const Case cases[] = {
        {"an existing file", {source.path(), existing}, 2, "holds"},
        {"a file in the database's folder",
         {source.path(), source.path() + QStringLiteral("/copy.sqlite")},
         2,
         "database's folder"},
        {"a schema for SQLite",
         {QStringLiteral("--schema=x"), source.path(), work.filePath(QStringLiteral("n.sqlite"))},
         2,
         "PostgreSQL"},
        {"one argument", {source.path()}, 2, "DATABASE and TARGET"},
        {"a database that is not there",
         {work.filePath(QStringLiteral("none")), work.filePath(QStringLiteral("n.sqlite"))},
         1,
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpRun run = runCopyWith(c.arguments, work.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
    // Opened afresh after the refused runs, so the row is read from the file as they left it.
    SqliteDatabase kept;
    ASSERT_TRUE(kept.attach(existing, QStringLiteral("kept")).isEmpty());
    EXPECT_EQ(sqliteRows(kept, QStringLiteral("SELECT text FROM kept.kept")),
              (std::vector<std::vector<Cell>>{{QStringLiteral("not to be lost")}}));
    // Released before the run that replaces the file.
    ASSERT_TRUE(kept.run(QStringLiteral("DETACH DATABASE kept")).isEmpty());
    EXPECT_EQ(QDir(source.path()).entryList(QDir::Files), sourceFiles);
    // Two of the cases name this target, and both fail before a file may appear.
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("n.sqlite"))));
    // Nothing but the target is left beside it.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.partial")}, QDir::Files), QStringList());

    // The same source and target as in the first case above; only the option differs, and it turns
    // the refusal into a copy.
    const DumpRun replaced = runCopyWith({QStringLiteral("--replace"), source.path(), existing}, work.path());
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    SqliteDatabase copied;
    ASSERT_TRUE(copied.attach(existing, QStringLiteral("copied")).isEmpty());
    EXPECT_EQ(sqliteRows(copied, QStringLiteral("SELECT count(*) FROM copied.\"Types\""))[0][0].toInt(), 3);

    for (const char* option : {"--help", "--version"}) {
        const DumpRun run = runCopyWith({QString::fromLatin1(option)}, work.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.text().contains(QLatin1String("tessarune-copy"))) << option;
    }
}

TEST(Copy, RefusesPostgresqlTablesThatExistUnlessAskedToReplaceThem)
{
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    TestDatabase source({everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {})});
    QTemporaryDir work;
    // The table has the name that the copy needs but a column the copy would not create. Reading
    // kept after the refusal therefore shows that the old table itself is still there, not just
    // one of that name.
    ASSERT_EQ(server.psql("CREATE TABLE \"Types\" (kept integer); INSERT INTO \"Types\" VALUES (7);").exitCode, 0);
    const DumpRun refused = runCopyWith({source.path(), server.connectionString()}, work.path());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("holds Types already"))) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(server.connectionString())) << "the connection string may hold a password";
    EXPECT_EQ(postgresRows(server.connectionString(), QStringLiteral("SELECT kept FROM \"Types\""))[0][0],
              Cell(QStringLiteral("7")));
    const DumpRun replaced = runCopyWith({QStringLiteral("--replace"), source.path(), server.connectionString()},
                                         work.path());
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    // Three rows instead of the one inserted by hand: the old table was replaced, not added to.
    EXPECT_EQ(postgresRows(server.connectionString(), QStringLiteral("SELECT count(*) FROM \"Types\""))[0][0],
              Cell(QStringLiteral("3")));
}

TEST(Copy, SaysWhatABlankCounterBecomesInEachDatabase)
{
    // The autoincrement field is also the key of the table. An empty byte array is a blank field,
    // so the second record has neither a key nor a counter value.
    TableContents keyed = makeTable(QStringLiteral("Keyed.DB"), {{"Id", Type::AutoInc, 4}, {"Name", Type::Alpha, 10}},
                                    1);
    keyed.records = {{encodeLong(5), encodeAlpha("five", 10)}, {QByteArray(), encodeAlpha("blank", 10)}};
    TestDatabase source({keyed});
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QTemporaryDir work;
    // One blank field has different results. In SQLite, a NULL in an integer primary key is
    // replaced by a new row number. An identity column in PostgreSQL cannot be NULL, so the column
    // has to become an ordinary one to keep the blank.
    const struct {
        QString target;
        const char* warning;
        qsizetype warnings; // PostgreSQL also turns the blank key part into a unique constraint
    } cases[] = {
        {work.filePath(QStringLiteral("keyed.sqlite")),
         "Keyed.DB: 1 rows leave the key blank; SQLite gives them the next row numbers", 1},
        {server.connectionString(), "Keyed.DB: 1 rows leave the autoincrement field blank; it is no identity column",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        const DumpRun run = runCopyWith({source.path(), c.target}, work.path());
        // Warnings do not change the exit code, as all rows were copied.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.warning))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1String("warning:")), c.warnings) << run.err.toStdString();
    }
}

TEST(Copy, ShowsEachLineOfWhatTheServerSaysOnALineOfItsOwn)
{
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    // PostgreSQL servers differ in whether everyone may create tables in public by default; the
    // REVOKE makes sure that visitor may not.
    ASSERT_EQ(server.psql("CREATE ROLE visitor LOGIN; REVOKE CREATE ON SCHEMA public FROM PUBLIC;").exitCode, 0);
    // The server quotes the name, which must reach the terminal escaped, in
    // the lines it adds; the row leaves a required field blank, which the
    // server details.
    TableContents checked = makeTable(QStringLiteral("Chec\x1bked.DB"), {{"Amount", Type::Long, 4}});
    // Field 0 is required, and the only record leaves it blank. The target will create the table
    // and then refuse the row.
    checked.validity = {{0, true}};
    checked.writeValidity = true;
    checked.records = {{QByteArray()}};
    TestDatabase source({checked});
    QTemporaryDir work;
    // The lines are regular expressions. Four backslashes in the source are two in the pattern and
    // match one in the output, so the escape character of the name must be printed as the four
    // characters \x1b.
    const struct {
        const char* what;
        QString target;
        std::vector<const char*> lines; // what each line of standard error matches
        // Stays null for the cases in which the server points at nothing.
        const char* caretUnder = nullptr; // what the last line's caret points at in the line above
    } cases[] = {
        {"a statement refused",
         server.connectionString() + QStringLiteral(" user=visitor"),
         {"tessarune-copy: ERROR:  permission denied for schema public",
          "    LINE \\d+: CREATE TABLE \"Chec\\\\x1bked\" \\(", "     +\\^"},
         "\"Chec"},
        {"rows refused",
         server.connectionString(),
         {"tessarune-copy: Chec\\\\x1bked.DB: no rows copied: the target refused them: ERROR:  null value in column "
          "\"Amount\" of relation \"Chec\\\\x1bked\" violates not-null constraint",
          "    DETAIL:  Failing row contains \\(null\\)\\.", "    CONTEXT:  COPY Chec\\\\x1bked, line 1"}},
        {"no server",
         QStringLiteral("host=%1 port=1 dbname=postgres").arg(work.path()),
         {"tessarune-copy: the PostgreSQL server: connection to server on socket \".*\" failed: No such file or directory",
          "    Is the server running .*"}},
    };
    // The first case adds user= to the end of the connection string, where a later setting
    // replaces an earlier one. This works only as long as the string consists of keyword=value
    // pairs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DumpRun run = runCopyWith({source.path(), c.target}, work.path());
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // The line break at the end of the output would otherwise count as one more, empty line.
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        // An ASSERT, because the loop below indexes both lists. It also means that no line may be
        // printed beyond those listed.
        ASSERT_EQ(std::size_t(lines.size()), c.lines.size()) << run.err.toStdString();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // The pattern has to match the whole line, so the four spaces before each continued
            // line are checked along with the text.
            const QRegularExpression line(QRegularExpression::anchoredPattern(QString::fromUtf8(c.lines[i])));
            EXPECT_TRUE(line.match(lines[qsizetype(i)]).hasMatch()) << lines[qsizetype(i)].toStdString();
        }
        // The indentation keeps the server's caret under what it points at.
        if (c.caretUnder) {
            EXPECT_EQ(lines.last().indexOf(u'^'), lines[lines.size() - 2].indexOf(QLatin1String(c.caretUnder)));
        }
    }
}

TEST(Copy, RowsThatBreakACheckAreCopiedCountedAndTheCheckHoldsForRowsToCome)
{
    // Records entered before the check was set: 0 and 11 break 1..10, a blank breaks nothing.
    TableContents stock = makeTable(QStringLiteral("Stock.DB"), {{"Qty", Type::Long, 4}});
    // The field is not required and may range from 1 to 10, both included.
    stock.validity = {{0, false, false, encodeLong(1), encodeLong(10)}};
    stock.writeValidity = true;
    // The blank becomes NULL, and in SQL a CHECK whose result is NULL counts as kept. Hence the
    // warning speaks of 2 rows, not 3.
    stock.records = {{encodeLong(0)}, {encodeLong(5)}, {encodeLong(11)}, {QByteArray()}};
    TestDatabase source({stock});
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QTemporaryDir work;
    const char* warning = "warning: Stock.DB: 2 rows break the CHECK of \"Qty\" (its minimum or maximum); they are "
                          "copied, and it holds for rows to come";
    const QString file = work.filePath(QStringLiteral("stock.sqlite"));
    // The copy has no --schema here, so on the server the table is put into public, where the loop
    // at the end looks for it.
    for (const QString& target : {file, server.connectionString()}) {
        SCOPED_TRACE(target.toStdString());
        const DumpRun run = runCopyWith({source.path(), target}, work.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(warning))) << run.err.toStdString();
    }
    SqliteDatabase sqlite;
    ASSERT_TRUE(sqlite.attach(file, QStringLiteral("copied")).isEmpty());
    const auto copied = sqliteRows(sqlite, QStringLiteral("SELECT count(*) FROM copied.\"Stock\""));
    ASSERT_EQ(copied.size(), 1u);
    // All four records are there, including the two that break the check. The count is taken
    // before the inserts below, which would change it.
    EXPECT_EQ(copied[0][0].toInt(), 4);
    // 12 is above the maximum and must be refused, while 7 lies within the limits. The second
    // insert shows that the first failed because of the check and not for some other reason.
    EXPECT_FALSE(sqlite.run(QStringLiteral("INSERT INTO copied.\"Stock\" VALUES (12)")).isEmpty());
    EXPECT_TRUE(sqlite.run(QStringLiteral("INSERT INTO copied.\"Stock\" VALUES (7)")).isEmpty());
    // In PostgreSQL the check is NOT VALID, as the script makes it too when
    // the server finds the rows that break it.
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), QStringLiteral("--with-data"),
                                        QStringLiteral("--dialect=postgresql"), source.path()},
                                       work.path());
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    const PostgresServer::Run load = server.psql("CREATE SCHEMA loaded; SET search_path TO loaded;\n" + script.out);
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    // The script itself raises this warning while it is loaded, so it comes from psql's standard
    // error, and the load still ends with 0.
    EXPECT_TRUE(
        load.err.contains(QLatin1String("WARNING:  Stock.DB: rows break the CHECK of \"Qty\"; it is NOT VALID")))
        << load.err.toStdString();
    // The copy's table is in public and the script's in loaded; both must end in the same state.
    for (const char* schema : {"public", "loaded"}) {
        SCOPED_TRACE(schema);
        const QString table = QStringLiteral("%1.\"Stock\"").arg(QLatin1String(schema));
        const auto count = postgresRows(server.connectionString(), QStringLiteral("SELECT count(*) FROM ") + table);
        // contype c selects the CHECK constraints. There has to be exactly one, and convalidated
        // tells whether PostgreSQL vouches for the rows already there.
        const auto checks = postgresRows(server.connectionString(),
                                         QStringLiteral("SELECT convalidated FROM pg_constraint WHERE conrelid = "
                                                        "'%1'::regclass AND contype = 'c'")
                                             .arg(table));
        ASSERT_EQ(count.size(), 1u);
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(count[0][0].toInt(), 4);
        EXPECT_EQ(checks[0][0].toString(), QStringLiteral("f"));
        // NOT VALID spares only the rows that were there when the constraint was added; a new row
        // of 12 is still checked and refused.
        EXPECT_NE(server.psql("INSERT INTO " + table.toUtf8() + " VALUES (12);").exitCode, 0);
    }
}
