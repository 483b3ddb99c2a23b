// Names on standard error and in the lines of --check and --diff: whatever a
// name holds, every message stays one line of plain text and no name forges
// a part of a line.
#include "catalogue/VisibleText.h"
#include "report/Escaping.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// A name that would start a line of its own, set the terminal's title and
// reverse the text after it.
const QString kHostile = QString::fromUtf8("x\nFORGED: line\x1b]0;pwned\x07") + QChar(0x202E) + QStringLiteral("gpj");
const QString kHostileShown = QStringLiteral("x\\nFORGED: line\\x1b]0;pwned\\x07\\u202egpj");

QByteArray sqliteHead()
{
    QByteArray file(4096, '\0');
    // The length is given because the signature's sixteenth byte is a zero, which a plain C string
    // would leave out.
    file.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    file[16] = 0x10; // page size 4096, big-endian
    file[17] = 0;
    file[18] = file[19] = 1;
    file[21] = 64;
    file[22] = file[23] = 32;
    return file;
}

// Every character a terminal would act on, other than the line ends.
bool holdsOnlyPlainLines(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The text is examined one UTF-16 unit at a time, so half of a surrogate pair says nothing
        // of its character; every half is asked about as 0xD800 and all are judged alike.
        if (c != u'\n' && isInvisibleCharacter(c.isSurrogate() ? 0xD800 : c.unicode()))
            return false;
    }
    return true;
}

// The arguments are a function because the work folder exists only once the test runs, while the
// table of cases is built before.
struct MessageCase {
    const char* what;
    std::function<QStringList(const QString& work)> arguments;
    int exitCode;
};

// The hostile name arrives as a file name, an argument or text inside a saved structure. Notes
// leave the exit code at 0 and failed dumps give 1, while --check, --diff and usage errors give 2.
const MessageCase kMessageCases[] = {
    {"a note of the text dump", [](const QString& w) { return QStringList{w + "/stray"}; }, 0},
    {"a note of the JSON dump",
     [](const QString& w) {
         return QStringList{"--format=json", w + "/stray"};
     },
     0},
    {"a note of the SQL dump",
     [](const QString& w) {
         return QStringList{"--format=sql", w + "/stray"};
     },
     0},
    {"a table that cannot be read", [](const QString& w) { return QStringList{w + "/broken"}; }, 1},
    {"a table that cannot be read, in JSON",
     [](const QString& w) {
         return QStringList{"--format=json", w + "/broken"};
     },
     1},
    {"a table asked for",
     [](const QString& w) {
         return QStringList{"--table=" + kHostile + "2", w + "/stray"};
     },
     1},
    {"a table asked for, in --check",
     [](const QString& w) {
         return QStringList{"--check", "--table=" + kHostile + "2", w + "/stray"};
     },
     2},
    {"an alias", [](const QString&) { return QStringList{kHostile}; }, 1},
    {"a folder that is not there", [](const QString& w) { return QStringList{w + "/" + kHostile + "/"}; }, 1},
    {"a side of --diff that is not there",
     [](const QString& w) {
         return QStringList{"--diff", w + "/stray", w + "/" + kHostile + "/"};
     },
     2},
    {"the JSON reader",
     [](const QString& w) {
         return QStringList{"--diff", w + "/saved.json", w + "/stray"};
     },
     2},
    {"an output that cannot be opened",
     [](const QString& w) {
         return QStringList{"-o", w + "/none/" + kHostile, w + "/stray"};
     },
     1},
    {"a usage error",
     [](const QString&) {
         return QStringList{kHostile, kHostile};
     },
     2},
};

} // namespace

TEST(MessageNames, EveryMessageOnStandardErrorStaysOnePlainLine)
{
    QTemporaryDir work;
    const QString w = work.path();
    const TableContents film = makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}, {"Title", Type::Alpha, 40}},
                                         1);
    writeTable(w + "/stray", film);
    // An SQLite file beside a readable table: the dump leaves it out with a note and still
    // succeeds.
    writeFile(w + "/stray/" + kHostile + ".db", sqliteHead());
    writeTable(w + "/broken", film);
    // 300 equal bytes under a table's name: taken for a table, but not readable as one, so the
    // dump fails with 1.
    writeFile(w + "/broken/" + kHostile + ".DB", QByteArray(300, '\xa1'));
    // A saved structure whose field type is the hostile name.
    QByteArray json = runDumpWith({"--format=json", "--table=FILM", w + "/broken"}, w + "/config").out;
    // Without this type in the output the replacement below would change nothing, and the JSON
    // reader's case would fail for a misleading reason.
    ASSERT_TRUE(json.contains("\"ftInteger\"")) << json.toStdString();
    // QJsonDocument writes only arrays and objects, so the name goes into an array and the two
    // brackets are cut off, leaving a quoted and escaped JSON string.
    const QByteArray hostileJson = QJsonDocument(QJsonArray{kHostile}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    writeFile(w + "/saved.json", json.replace("\"ftInteger\"", hostileJson));

    for (const MessageCase& test : kMessageCases) {
        const DumpRun run = runDumpWith(test.arguments(w), w + "/config");
        EXPECT_EQ(run.exitCode, test.exitCode) << test.what << ": " << run.err.toStdString();
        // The escaped name must be there; otherwise a message that left the name out would pass
        // the checks that follow.
        EXPECT_TRUE(run.err.contains(kHostileShown)) << test.what << ": " << run.err.toStdString();
        EXPECT_TRUE(holdsOnlyPlainLines(run.err)) << test.what << ": " << run.err.toStdString();
        // holdsOnlyPlainLines allows line ends, so a raw one from the name would get past it. It
        // would put FORGED at the start of a line, which is looked for here.
        for (const QString& line : run.err.split(u'\n'))
            EXPECT_FALSE(line.startsWith(QStringLiteral("FORGED"))) << test.what;
    }
}

TEST(MessageNames, NoNameForgesAFindingOrAChange)
{
    QTemporaryDir work;
    const QString w = work.path();
    // The second field's name reads like a finding about a field "Name" that grew from 20 to 30,
    // the very change made to its size below.
    TableContents before = makeTable(QStringLiteral("T.DB"),
                                     {{"Id", Type::Long, 4}, {"Name: A20 -> A30", Type::Alpha, 20}}, 1);
    writeTable(w + "/old", before);
    // The same contents are altered and written again, so the two T.DB files differ in this one
    // size.
    before.fields[1].size = 30;
    writeTable(w + "/new", before);
    // Present only in the new folder, under a name that claims a removal; the right answer is
    // table-added.
    writeTable(w + "/new", makeTable(QStringLiteral("X: table-removed.DB"), {{"A", Type::Alpha, 1}}));
    writeFile(w + "/new/Y: not-a-table: forged.db", sqliteHead());

    const DumpRun diff = runDumpWith({"--diff", w + "/old", w + "/new"}, w + "/config");
    EXPECT_EQ(diff.exitCode, 1) << diff.err.toStdString();
    // The colon and the > of a name come out as \x3a and \x3e, so a plain ": " or " -> " in a line
    // is a separator of the report. The whole output is compared, so any additional line would
    // fail too.
    EXPECT_EQ(diff.text(),
              QStringLiteral("T.DB: field-resized: Name\\x3a A20 -\\x3e A30: A20 -> A30\n"
                             "X\\x3a table-removed.DB: table-added\n"))
        << diff.text().toStdString();

    const DumpRun check = runDumpWith({"--check", w + "/new"}, w + "/config");
    EXPECT_EQ(check.exitCode, 1) << check.err.toStdString();
    const QStringList lines = check.text().split(u'\n');
    // Four backslashes in the source are two in the pattern and match a single one in the text.
    // Exactly one finding must carry the escaped name.
    EXPECT_EQ(
        lines.filter(QRegularExpression(QStringLiteral("^Y\\\\x3a not-a-table\\\\x3a forged\\.db: not-a-table: ")))
            .size(),
        1)
        << check.text().toStdString();
    // The counterpart: a line that starts with a plain "Y: " would be a finding about a file
    // called Y, which does not exist.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^Y: "))).isEmpty()) << check.text().toStdString();
}

TEST(MessageNames, ReportsShowBidirectionalAndInvisibleCharactersEscaped)
{
    QTemporaryDir work;
    const QString db = work.filePath("db");
    // U+202E turns the display of what follows around: "gpj.exe.DB" would be seen as "BD.exe.jpg",
    // making the table look like a picture.
    const QString spoof = QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("gpj.exe.DB");
    // 0xAD is the soft hyphen in code page 1252: an invisible format character.
    writeTable(db,
               makeTable(spoof,
                         {{"Id", Type::Long, 4},
                          {"AB\xad"
                           "C",
                           Type::Alpha, 10}},
                         1));
    writeFile(db + "/AB" + QChar(0x200B) + "C.db", sqliteHead());
    const QString config = work.filePath("config");

    const DumpRun text = runDumpWith({db}, config);
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.text().contains("table: invoice\\u202egpj.exe.DB\n")) << text.text().toStdString();
    EXPECT_TRUE(text.text().contains("field: Name=AB\\xadC ")) << text.text().toStdString();
    // Compared as a whole, so the note on the SQLite file is the only message, and the odd names
    // of the table and its field cause none.
    EXPECT_EQ(text.err, QStringLiteral("AB\\u200bC.db: an SQLite database, not a Paradox table; left out\n"));

    const DumpRun check = runDumpWith({"--check", db}, config);
    EXPECT_TRUE(check.text().contains("AB\\u200bC.db: not-a-table: ")) << check.text().toStdString();

    const DumpRun json = runDumpWith({"--format=json", db}, config);
    EXPECT_TRUE(json.out.contains("\"invoice\\u202egpj.exe.DB\"")) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains("\"AB\\u00adC\"")) << json.out.toStdString();

    const DumpRun sql = runDumpWith({"--format=sql", db}, config);
    EXPECT_EQ(sql.exitCode, 0) << sql.err.toStdString();
    for (const QString& line : sql.text().split(u'\n')) {
        // Only the part from the comment mark on is held to plain characters; the statements
        // before it are not checked.
        const qsizetype comment = line.indexOf(QStringLiteral("-- "));
        if (comment >= 0) {
            EXPECT_TRUE(holdsOnlyPlainLines(line.mid(comment))) << line.toStdString();
        }
    }
    // The SQL dump is left out here because its comments alone were checked above.
    for (const DumpRun* run : {&text, &check, &json})
        EXPECT_TRUE(holdsOnlyPlainLines(QString::fromUtf8(run->out) + run->err));
}
