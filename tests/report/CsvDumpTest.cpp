// tessarune-dump --format=csv: every value as the JSON writes it, in CSV that
// Python's csv module reads back; every corpus table whole.
#include "engine/RecordStream.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// What Python's csv module makes of a file (see csv-rows.py).
QJsonDocument parsedByPython(const QStringList& arguments)
{
    // Runs csv-rows.py with the arguments after the script's path and parses what it prints as
    // JSON. A failed run is recorded but does not stop the caller: output that is not JSON gives a
    // null document, so the callers see no rows or counts and fail on those.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(TESSARUNE_SOURCE_DIR "/tests/support/csv-rows.py")} + arguments);
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and this
    // function has one to return. The wait of 120000 ms leaves time for the corpus test, which
    // hands over hundreds of files in one run.
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

// Reads one CSV file as Python sees it, the header as row 0. The script's answer for a single path
// is taken as an array of rows, each an array of strings; a cell that is no string would come out
// empty here.
std::vector<QStringList> csvRows(const QString& path)
{
    std::vector<QStringList> rows;
    for (const QJsonValue row : parsedByPython({path}).array()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray())
            cells << cell.toString();
        rows.push_back(cells);
    }
    return rows;
}

// One setting of --blobs and how a cell of raw bytes should then read. An empty function means
// that the binary columns are expected to be missing altogether.
struct BinaryCase {
    const char* option; // empty: the default
    std::function<QString(const QByteArray&)> text;
};

} // namespace

TEST(CsvDump, WritesEveryValueAsTheJsonDoesAndPythonReadsItBack)
{
    // The table and the expected rows are built with the same 0x0C and must stay in step: the
    // binary cells and the long memo are compared with the rows below.
    TestDatabase db({everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {})});
    const std::vector<Row> rows = everyTypeRows(0x0C);
    const auto base64 = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); };
    const auto hex = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };
    // The first two cases expect the same text, which pins base64 as the default.
    const BinaryCase cases[] = {{"", base64}, {"--blobs=base64", base64}, {"--blobs=hex", hex}, {"--blobs=omit", {}}};
    for (const BinaryCase& binary : cases) {
        SCOPED_TRACE(binary.option);
        // A new folder for each case, so that the file of one option can never be read as the
        // result of the next.
        QTemporaryDir work;
        const QString csv = work.path() + QStringLiteral("/types.csv");
        QStringList arguments{QStringLiteral("--format=csv"), QStringLiteral("--table=types"), QStringLiteral("-o"),
                              csv, db.path()};
        // With the default case nothing is passed. An empty string would reach the program as an
        // argument of its own.
        if (*binary.option)
            arguments.prepend(QString::fromLatin1(binary.option));
        const DumpRun run = runDumpWith(arguments, work.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const std::vector<QStringList> parsed = csvRows(csv);
        // The header and three records: ordinary values, extremes, and a blank one. It has to be
        // an ASSERT because parsed[0] to parsed[3] are indexed below.
        ASSERT_EQ(parsed.size(), 4u);
        // Finds a cell by the header's name, as columns shift when the binary ones are omitted.
        // For a name not in the header indexOf gives -1, and value() then returns the placeholder,
        // which shows up in the failure instead of reading out of range.
        const auto cell = [&](const QStringList& row, const char* field) {
            return row.value(parsed[0].indexOf(QLatin1String(field)), QStringLiteral("(no column)"));
        };
        const QStringList& first = parsed[1];
        // Bcd keeps its trailing zeros (-12.3400), while Number and Money are written without
        // padding (-1234.5). These texts hold under every --blobs setting.
        const std::pair<const char*, QString> expected[] = {
            {"Alpha", QStringLiteral("Grüße")},
            {"Number", QStringLiteral("3.25")},
            {"Money", QStringLiteral("-1234.5")},
            {"Short", QStringLiteral("-7")},
            {"Long", QStringLiteral("123456")},
            {"Bcd", QStringLiteral("-12.3400")},
            {"Date", QStringLiteral("1999-12-31")},
            {"Time", QStringLiteral("08:30:00.250")},
            {"Stamp", QStringLiteral("2024-02-29T13:45:06.789")},
            {"Logical", QStringLiteral("true")},
            {"Auto", QStringLiteral("1")},
            {"Memo", QStringLiteral("Café au")},
        };
        for (const auto& [field, text] : expected)
            EXPECT_EQ(cell(first, field), text) << field;
        // The second record holds values at the ends of their ranges. The Number is the lowest
        // finite double, which needs all 17 digits to read back as the same value.
        const std::pair<const char*, QString> extremes[] = {
            {"Number", QStringLiteral("-1.7976931348623157e+308")},
            {"Bcd", QStringLiteral("9999999999999999999999999999.9999")},
            {"Date", QStringLiteral("0001-01-01")},
            {"Stamp", QStringLiteral("9999-12-31T23:59:59.999")},
            {"Logical", QStringLiteral("false")},
            {"Memo", std::get<QString>(rows[1].expected[12])},
        };
        for (const auto& [field, text] : extremes)
            EXPECT_EQ(cell(parsed[2], field), text) << field;
        const char* const binaryFields[] = {"Bytes", "Formatted", "Binary", "Ole", "Graphic"};
        // Positions of binaryFields in a fixture row, in the same order, so the two arrays must be
        // changed together. Position 12, skipped here, is the Memo.
        const int binaryColumns[] = {11, 13, 14, 15, 16};
        for (std::size_t i = 0; i < std::size(binaryFields); ++i) {
            // Omitted fields must be gone from the header too, not merely blank. The continue also
            // keeps the empty function from being called, which would throw.
            if (!binary.text) {
                EXPECT_FALSE(parsed[0].contains(QLatin1String(binaryFields[i]))) << binaryFields[i];
                continue;
            }
            // Record r is row r + 1, as the header is row 0. The blank third record is left to the
            // check after the loop.
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(
                    cell(parsed[std::size_t(r + 1)], binaryFields[i]),
                    binary.text(std::get<QByteArray>(rows[std::size_t(r)].expected[std::size_t(binaryColumns[i])])))
                    << binaryFields[i] << " of record " << r;
        }
        // All 17 fields, or 12 once the five binary ones are left out.
        EXPECT_EQ(parsed[0].size(), binary.text ? 17 : 12);
        // The blank record must still have one empty cell for each column of the header; a shorter
        // row would not compare equal.
        EXPECT_EQ(parsed[3], QStringList(parsed[0].size(), QString())) << "the blank record";
    }
}

TEST(CsvDump, QuotesWhatNeedsQuotingAndLeavesBlankEmpty)
{
    TableContents table = makeTable(QStringLiteral("Notes.DB"), {{"Id", Type::Long, 4}, {"Note", Type::Memo, 30}});
    // One value with everything that forces quotes: a comma, quotation marks and a line break.
    const QByteArray tricky = "a, \"quoted\"\r\nline";
    table.records = {{encodeLong(1), tricky}, {encodeLong(2), {}}};
    TestDatabase db({table});
    QTemporaryDir work;
    // Without -o the CSV arrives on standard output and is compared byte for byte, so the quoting
    // and line ends themselves are checked and not only what Python makes of them.
    const DumpRun run = runDumpWith({QStringLiteral("--format=csv"), QStringLiteral("--table=Notes.DB"), db.path()},
                                    work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Inside the quoted cell each quotation mark is doubled and the CR LF stays as it was. The
    // blank memo of record 2 leaves nothing after its comma, not even quotes.
    EXPECT_EQ(run.out, QByteArray("Id,Note\r\n1,\"a, \"\"quoted\"\"\r\nline\"\r\n2,\r\n"));
}

TEST(CsvDump, ARowOfOneBlankFieldIsARowToPython)
{
    TableContents table = makeTable(QStringLiteral("One.DB"), {{"N", Type::Long, 4}});
    // The middle record is blank in its only field. Written as an empty line, it would come back
    // from Python's csv reader as a row without cells, which is not the {""} expected below.
    table.records = {{encodeLong(7)}, {{}}, {encodeLong(8)}};
    TestDatabase db({table});
    QTemporaryDir work;
    const QString csv = work.path() + QStringLiteral("/one.csv");
    const DumpRun run = runDumpWith(
        {QStringLiteral("--format=csv"), QStringLiteral("--table=One"), QStringLiteral("-o"), csv, db.path()},
        work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<QStringList> expected = {{"N"}, {"7"}, {""}, {"8"}};
    EXPECT_EQ(csvRows(csv), expected);
}

TEST(CsvDump, UsageAndDamageAreReported)
{
    TableContents pictures = makeTable(QStringLiteral("Pictures.DB"), {{"Picture", Type::Graphic, 10}});
    pictures.records = {{QByteArray("GIF89a")}};
    TestDatabase db({makeTable(QStringLiteral("T.DB"), {{"N", Type::Long, 4}}), pictures,
                     makeTable(QStringLiteral("~Scratch.DB"), {{"N", Type::Long, 4}})});
    QTemporaryDir work;
    // Command lines the program must refuse, each with a part of the message it gives. They end
    // with exit code 2, whereas a well-formed command whose table cannot be dumped ends with 1.
    const std::pair<QStringList, const char*> usage[] = {
        {{QStringLiteral("--format=csv"), db.path()}, "one --table"},
        {{QStringLiteral("--format=csv"), QStringLiteral("--table=T"), QStringLiteral("--table=T"), db.path()},
         "one --table"},
        {{QStringLiteral("--blobs=hex"), db.path()}, "--blobs goes with --format=csv"},
        {{QStringLiteral("--format=csv"), QStringLiteral("--table=T"), QStringLiteral("--blobs=raw"), db.path()},
         "choose base64, hex, omit"},
        {{QStringLiteral("--format=csv"), QStringLiteral("--table="), db.path()}, "--table wants the name"},
    };
    for (const auto& [arguments, message] : usage) {
        const DumpRun run = runDumpWith(arguments, work.path());
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(message))) << run.err.toStdString();
    }
    // Shared by the two failing runs below. Neither may leave a file behind, and the check after
    // the first shows that the second starts without one.
    const QString output = work.path() + QStringLiteral("/none.csv");
    const DumpRun missing = runDumpWith(
        {QStringLiteral("--format=csv"), QStringLiteral("--table=Other"), QStringLiteral("-o"), output, db.path()},
        work.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("Other: no such table"))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    // The engine's temporary tables are left out here as everywhere.
    const DumpRun scratch = runDumpWith({QStringLiteral("--format=csv"), QStringLiteral("--table=~Scratch"), db.path()},
                                        work.path());
    EXPECT_EQ(scratch.exitCode, 1);
    EXPECT_TRUE(scratch.err.contains(QLatin1String("~Scratch: no such table"))) << scratch.err.toStdString();
    // Nothing would be left of a table whose every field is binary.
    const DumpRun omitted = runDumpWith({QStringLiteral("--format=csv"), QStringLiteral("--table=Pictures"),
                                         QStringLiteral("--blobs=omit"), QStringLiteral("-o"), output, db.path()},
                                        work.path());
    // The complaint gives the table's full name, Pictures.DB, though the option said Pictures; for
    // a table not found it repeats the name as typed.
    EXPECT_EQ(omitted.exitCode, 1);
    EXPECT_TRUE(omitted.err.contains(QLatin1String("Pictures.DB: every field is binary"))) << omitted.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

namespace {

// The records the reader gives of a table before its first fault.
qint64 recordsBeforeFault(Session& session, const QString& folder, const QString& tableName)
{
    // Counts a record only after next() has returned it, so the one at which TableDamage is thrown
    // is not included. Other exceptions pass through, and a sound table gives its full count.
    RecordStream records(session, folder, tableName);
    std::vector<FieldValue> values;
    qint64 count = 0;
    try {
        while (records.next(values))
            ++count;
    } catch (const TableDamage&) {
    }
    return count;
}

} // namespace

TEST(CsvDump, EveryCorpusTableParsesWithItsHeadersRecordCount)
{
    REQUIRE_CORPUS();
    QTemporaryDir work;
    // The password is needed twice: the dump program gets it from settings in the folder handed to
    // runDumpWith, the session in this process from addPassword.
    writePasswordSettings(work.path(), QStringLiteral("123"));
    QStringList files;
    std::map<QString, qint64> expectedRows;
    int damaged = 0;
    for (const QString& name : corpusDatabases()) {
        const QString folder = corpusDir() + QLatin1Char('/') + name;
        Session session;
        session.addPassword(QStringLiteral("123"));
        for (const QString& tableName : session.tableNames(folder)) {
            // The database's name is part of the file name, since tables of the same name in two
            // databases would otherwise overwrite each other.
            const QString csv = QStringLiteral("%1/%2-%3.csv").arg(work.path(), name, tableName);
            const DumpRun run = runDumpWith({QStringLiteral("--format=csv"), QStringLiteral("--table=") + tableName,
                                             QStringLiteral("-o"), csv, folder},
                                            work.path());
            const qint64 headerCount = RecordStream(session, folder, tableName).headerRecordCount();
            if (name == QLatin1String("pdx_areas") && tableName == QLatin1String("ZIPCODES.DB")) {
                // Cut short inside its last block: the fault is named, exit 1,
                // and the records before it are written all the same.
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_TRUE(run.err.startsWith(QLatin1String("ZIPCODES.DB, data block 686: ")))
                    << run.err.toStdString();
                files << csv;
                // One more for the header row. The count in the table's header cannot serve here,
                // as the dump stops at the fault.
                expectedRows[csv] = recordsBeforeFault(session, folder, tableName) + 1;
                ++damaged;
                continue;
            }
            EXPECT_EQ(run.exitCode, 0) << csv.toStdString() << ": " << run.err.toStdString();
            files << csv;
            expectedRows[csv] = headerCount + 1;
        }
    }
    // Makes sure the damaged table was met; without it, a renamed or missing table would leave
    // that branch untested unnoticed.
    EXPECT_EQ(damaged, 1);
    ASSERT_GT(files.size(), 200);
    // All files go to one Python process, which answers with an object of row counts by path.
    // Starting Python for each table would be far slower.
    const QJsonObject counts = parsedByPython(QStringList{QStringLiteral("--count")} + files).object();
    // A file missing from the answer counts as -1, which cannot match, as each file is expected to
    // have at least its header row.
    for (const QString& file : files)
        EXPECT_EQ(counts.value(file).toInteger(-1), expectedRows[file]) << file.toStdString();
}
