// Files and folders whose names are not UTF-8 (copied from Windows or out of
// a zip archive): opened by their own bytes, shown with "\xHH" in place of
// each byte that does not decode, so that no two names look alike.
#include "engine/Settings.h"
#include "report/Escaping.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// How a stray byte 0xE9 (Latin-1 "e" acute) is spelled in a name.
const QString kE9 = QStringLiteral("\\xE9");

// Gives an entry of a folder a name that is not UTF-8 while it lives, and its
// own name back afterwards: Qt could not name the entry to remove it.
class NonUtf8Name {
public:
    // The entry must already exist in the folder under its own name. The native name is joined on
    // as bytes, since a detour through QString would lose the byte that is not UTF-8.
    NonUtf8Name(const QString& folder, const QString& name, const QByteArray& nativeName)
        : own_(QFile::encodeName(folder + QLatin1Char('/') + name)),
          native_(QFile::encodeName(folder) + '/' + nativeName)
    {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(std::rename(own_.constData(), native_.constData()), 0) << native_.toStdString();
    }
    // Declare the object after the temporary folder it works in: destruction runs in reverse, so
    // the entry has its own name back before the folder is removed.
    ~NonUtf8Name() { std::rename(native_.constData(), own_.constData()); }
    // A copy would rename the same entry back a second time. With copying deleted there is no move
    // either, so a container has to hold these through pointers.
    NonUtf8Name(const NonUtf8Name&) = delete;
    NonUtf8Name& operator=(const NonUtf8Name&) = delete;

    // Bytes ready for a command line or a settings file; the reference is valid only while this
    // object lives.
    const QByteArray& nativePath() const { return native_; }

private:
    // Both paths are kept as bytes, because the destructor has to find the entry by exactly the
    // name the constructor gave it.
    QByteArray own_;
    QByteArray native_;
};

// The result of one finished program, with both streams decoded as UTF-8. The exit code starts at
// -1, which equals neither the 0 nor the 1 the tests expect.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with arguments given as bytes, which QProcess would pass
// only as UTF-8: through bash, every byte spelled out in ANSI-C quoting.
ProgramRun runWithNativeArguments(const QString& program, const QList<QByteArray>& arguments,
                                  const QProcessEnvironment& environment)
{
    // With "bash -c" the word after the script becomes $0, here the program. exec replaces the
    // shell with it, so exit code and output are the program's own.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray& argument : arguments) {
        // Every argument gets its own quotes, so an empty one still arrives as an argument. Since
        // each byte is spelled as a number, a quote or a space inside it cannot end the word.
        script += QStringLiteral(" $'");
        // The cast keeps bytes above 0x7F positive where char is signed: 0xE9 becomes "\xe9" and
        // not a negative number.
        for (const char byte : argument)
            script += QStringLiteral("\\x%1").arg(quint8(byte), 2, 16, QLatin1Char('0'));
        script += QLatin1Char('\'');
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, program});
    // A program still running after 30 seconds fails the test here, and the destructor of QProcess
    // then kills it.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QProcessEnvironment environmentWithSettingsIn(const QString& configHome)
{
    // Starts from the real environment so that bash and the libraries are still found, then points
    // the settings away from the user's own and lets the window program run without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A table with an index file, a validity file and a primary index, so that
// every kind of companion has to be found under the same bytes.
TableContents cafeTable()
{
    TableContents table = makeTable(QStringLiteral("Cafe.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    table.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
    // This entry makes the report say "Required=True", so a validity file that is not found shows
    // in the output.
    table.validity = {{1, true, false}};
    table.writeValidity = true;
    return table;
}

// Qt reads names and paths as UTF-8 and replaces the bytes that are not: its
// portable file access cannot open such a file (DatabaseDirectory_qt.cpp).
class NativeNames : public ::testing::Test {
protected:
    // Runs before each test of the fixture; a skip here keeps the test body from starting.
    void SetUp() override
    {
        if (kPortableFileAccess)
            GTEST_SKIP() << "the portable file access opens no name that is not UTF-8";
    }
};

} // namespace

TEST_F(NativeNames, ATableNamedInAnotherEncodingOpensWithItsCompanions)
{
    // The same two tables as in the renamed database below, so that the two reports may differ in
    // nothing but the name.
    TestDatabase plain({cafeTable(), makeTable(QStringLiteral("Plain.DB"), {{"A", Type::Alpha, 1}})});
    QTemporaryDir config;
    const DumpRun reference = runDumpWith({plain.path()}, config.path());
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    // The reference itself must show the index and the required field, or matching it would prove
    // nothing about companions.
    ASSERT_TRUE(reference.text().contains(QStringLiteral("Required=True")));
    ASSERT_TRUE(reference.text().contains(QStringLiteral("index: Name=ByName")));

    TestDatabase db({cafeTable(), makeTable(QStringLiteral("Plain.DB"), {{"A", Type::Alpha, 1}})});
    // Declared after the database, so that all names are given back before its folder goes.
    std::vector<std::unique_ptr<NonUtf8Name>> renamed;
    // entryList returns a finished list, so renaming entries inside the loop does not disturb it.
    for (const QString& file : QDir(db.path()).entryList({QStringLiteral("Cafe.*")}, QDir::Files)) {
        // mid(4) drops "Cafe" and keeps the ending: "Cafe.XG0" becomes "Caf", the byte 0xE9 and
        // ".XG0".
        const QByteArray latin1 = "Caf\xE9" + QFile::encodeName(file.mid(4));
        renamed.push_back(std::make_unique<NonUtf8Name>(db.path(), file, latin1));
    }
    ASSERT_EQ(renamed.size(), 3u); // .DB, .XG0, .VAL

    Session session;
    EXPECT_EQ(session.tableNames(db.path()),
              QStringList({QStringLiteral("Caf") + kE9 + QStringLiteral(".DB"), QStringLiteral("Plain.DB")}));
    const DumpRun run = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Nothing on the error stream either: the renamed files cause no notes.
    EXPECT_EQ(run.err, QString());
    QString expected = reference.text();
    // The report spells the backslash of the name's "\xE9" as "\\".
    expected.replace(QStringLiteral("table: Cafe.DB"), QStringLiteral("table: Caf\\\\xE9.DB"));
    // All other lines must be equal, so the index and the required field were both read from files
    // under the raw bytes.
    EXPECT_EQ(run.text(), expected);
}

TEST_F(NativeNames, AFolderNamedInAnotherEncodingOpensFromTheCommandLine)
{
    QTemporaryDir base, config;
    const QString folder = base.path() + QStringLiteral("/Daten");
    QDir().mkpath(folder);
    writeTable(folder, makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}}, 1));
    // Taken before the renaming, while the folder's path can still be passed as ordinary text.
    const DumpRun reference = runDumpWith({folder}, config.path());
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();

    const NonUtf8Name renamed(base.path(), QStringLiteral("Daten"), "Daten\xE9");
    const QString shown = folder + kE9;
    const QProcessEnvironment environment = environmentWithSettingsIn(config.path());

    const ProgramRun dump = runWithNativeArguments(QStringLiteral(TESSARUNE_DUMP_PATH), {renamed.nativePath()},
                                                   environment);
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_EQ(dump.out, reference.text());

    QProcessEnvironment windowEnvironment = environment;
    // The window program is then expected to end by itself, after printing its title and the table
    // names checked below.
    windowEnvironment.insert(QStringLiteral("TESSARUNE_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    const ProgramRun window = runWithNativeArguments(QStringLiteral(TESSARUNE_WINDOW_PATH), {renamed.nativePath()},
                                                     windowEnvironment);
    EXPECT_EQ(window.exitCode, 0) << window.err.toStdString();
    // The window's title has the folder with a single backslash, unlike the messages and reports,
    // which double it.
    EXPECT_EQ(window.out, QStringLiteral("Tessarune (%1)\nOrders.DB\n").arg(shown));

    const ProgramRun missing = runWithNativeArguments(QStringLiteral(TESSARUNE_DUMP_PATH),
                                                      {QFile::encodeName(base.path()) + "/Nirgends\xE9"}, environment);
    EXPECT_EQ(missing.exitCode, 1);
    // Messages print a name as the reports do, so the backslash of its "\xE9" is doubled there.
    EXPECT_EQ(missing.err,
              QStringLiteral("Cannot open the database directory \"%1\": it does not exist.\n")
                  .arg(escapeControlCharacters(base.path() + QStringLiteral("/Nirgends") + kE9)));
}

TEST_F(NativeNames, ASavedStructureNamedInAnotherEncodingIsCompared)
{
    TestDatabase db({cafeTable()});
    QTemporaryDir saved, config;
    // Written under a plain name first, because "-o" is passed as text here, and renamed once the
    // file is complete.
    const QString document = saved.path() + QStringLiteral("/before.json");
    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), QStringLiteral("-o"), document, db.path()},
                                     config.path());
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const NonUtf8Name renamed(saved.path(), QStringLiteral("before.json"), "vorher\xE9.json");

    // The helper takes bytes for all arguments, so the database path is encoded as well although
    // it needs no special spelling.
    const ProgramRun diff = runWithNativeArguments(QStringLiteral(TESSARUNE_DUMP_PATH),
                                                   {"--diff", renamed.nativePath(), QFile::encodeName(db.path())},
                                                   environmentWithSettingsIn(config.path()));
    // The document was saved from this very database, so the comparison finds no difference and
    // ends with 0.
    EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    EXPECT_EQ(diff.err, QString());
}

TEST_F(NativeNames, AnAliasDirectoryNamedInAnotherEncodingOpens)
{
    QTemporaryDir base, config;
    const QString folder = base.path() + QStringLiteral("/Daten");
    QDir().mkpath(folder);
    writeTable(folder, makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}}, 1));
    const NonUtf8Name renamed(base.path(), QStringLiteral("Daten"), "Daten\xE9");

    const QString settingsFile = config.path() + QStringLiteral("/Tessarune.conf");
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The path goes into the settings as raw bytes, which makes the file itself invalid as UTF-8;
    // the loader has to cope with that.
    file.write("[Aliases]\nDaten=" + renamed.nativePath() + "\n");
    // Closing flushes the buffered text to the disk, where loadSettingsFrom reads it.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const Settings settings = loadSettingsFrom({settingsFile});
    // The alias yields text with the byte spelled out. The session below must turn that spelling
    // back into the byte to open the folder.
    EXPECT_EQ(settings.directoryOfAlias(QStringLiteral("Daten")), folder + kE9);
    Session session(settings);
    EXPECT_EQ(session.tableNames(QStringLiteral("Daten")), QStringList({"Orders.DB"}));
}

TEST_F(NativeNames, NamesThatDecodeAlikeStayTwoTablesEverywhere)
{
    // caf + 0xE8 and caf + 0xE9: Latin-1 names, each a table of its own.
    TestDatabase db({makeTable(QStringLiteral("cafA.DB"), {{"Grave", Type::Alpha, 8}}),
                     makeTable(QStringLiteral("cafB.DB"), {{"Acute", Type::Long, 4}})});
    // Once both are renamed, the names differ in one undecodable byte: replacing such bytes with a
    // common substitute would make them equal.
    const NonUtf8Name grave(db.path(), QStringLiteral("cafA.DB"), "caf\xE8.DB");
    const NonUtf8Name acute(db.path(), QStringLiteral("cafB.DB"), "caf\xE9.DB");
    const QString graveName = QStringLiteral("caf\\xE8.DB");
    const QString acuteName = QStringLiteral("caf\\xE9.DB");

    Session session;
    EXPECT_EQ(session.tableNames(db.path()), QStringList({graveName, acuteName}));
    // Each table has a field of its own, so the field's name tells which of the two files was
    // really opened.
    EXPECT_EQ(readTable(session, db.path(), graveName).fields.at(0).Name, QStringLiteral("Grave"));
    EXPECT_EQ(readTable(session, db.path(), acuteName).fields.at(0).Name, QStringLiteral("Acute"));

    QTemporaryDir config;
    const DumpRun text = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The report doubles the backslash and the C++ literal doubles it again, hence four. Size is 8
    // for the text field but 0 for the integer, although that was made with 4 bytes.
    EXPECT_EQ(text.text(),
              QStringLiteral("table: caf\\\\xE8.DB\n"
                             "field: Name=Grave DataType=ftString Size=8 Required=False\n"
                             "table: caf\\\\xE9.DB\n"
                             "field: Name=Acute DataType=ftInteger Size=0 Required=False\n"));

    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path());
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    // Parsing undoes JSON's own escaping, so the names below compare with a single backslash.
    const QJsonArray tables = QJsonDocument::fromJson(json.out).object().value(QStringLiteral("tables")).toArray();
    ASSERT_EQ(tables.size(), 2);
    const std::pair<QString, QString> expected[] = {{graveName, "Grave"}, {acuteName, "Acute"}};
    for (qsizetype i = 0; i < 2; ++i) {
        const QJsonObject table = tables[i].toObject();
        EXPECT_EQ(table.value(QStringLiteral("name")).toString(), expected[i].first);
        EXPECT_EQ(
            table.value(QStringLiteral("fields")).toArray().at(0).toObject().value(QStringLiteral("name")).toString(),
            expected[i].second);
    }

    QProcessEnvironment environment = environmentWithSettingsIn(config.path());
    environment.insert(QStringLiteral("TESSARUNE_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    const ProgramRun window = runWithNativeArguments(QStringLiteral(TESSARUNE_WINDOW_PATH),
                                                     {QFile::encodeName(db.path())}, environment);
    EXPECT_EQ(window.exitCode, 0) << window.err.toStdString();
    // Passing all three values to one arg call fills the places in a single pass, so a percent
    // sign in the path would not be taken for a place.
    EXPECT_EQ(window.out, QStringLiteral("Tessarune (%1)\n%2\n%3\n").arg(db.path(), graveName, acuteName));
}

TEST_F(NativeNames, ANameThatReadsAsASpelledOneCannotPassForIt)
{
    // "caf\xE8.DB" in so many characters beside caf + the byte 0xE8: two
    // tables, each with its own fields, read and copied as two.
    TestDatabase db({makeTable(QStringLiteral("caf\\xE8.DB"), {{"Spelled", Type::Alpha, 8}}),
                     makeTable(QStringLiteral("cafA.DB"), {{"Grave", Type::Long, 4}})});
    const NonUtf8Name grave(db.path(), QStringLiteral("cafA.DB"), "caf\xE8.DB");
    // A real backslash is spelled by its own code, 5C, so "caf\xE8.DB" in plain characters is
    // shown as "caf\x5CxE8.DB" and leaves the shorter form to the raw byte.
    const QString spelledName = QStringLiteral("caf\\x5CxE8.DB");
    const QString graveName = QStringLiteral("caf\\xE8.DB");

    Session session;
    const QStringList names = session.tableNames(db.path());
    // Compared as sets, since the order of the two is not at issue; two equal names would collapse
    // into one and fail.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>({spelledName, graveName}));
    EXPECT_EQ(readTable(session, db.path(), spelledName).fields.at(0).Name, QStringLiteral("Spelled"));
    EXPECT_EQ(readTable(session, db.path(), graveName).fields.at(0).Name, QStringLiteral("Grave"));

    QTemporaryDir config;
    const QString copy = config.filePath(QStringLiteral("copy.sqlite"));
    const DumpRun copied = runCopyWith({db.path(), copy}, config.path());
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    SqliteDatabase sqlite;
    // attach reports failure through its text, so an empty result means the copy is open under the
    // name "copied".
    ASSERT_TRUE(sqlite.attach(copy, QStringLiteral("copied")).isEmpty());
    QString error;
    // Joins each copied table with its columns, giving one row per column with the table's name
    // first. Sorting by column puts "Grave" before "Spelled".
    const auto columns = sqlite.query(
        QStringLiteral("SELECT m.name, p.name FROM copied.sqlite_master AS m, pragma_table_info(m.name, 'copied') AS p "
                       "WHERE m.type = 'table' ORDER BY p.name"),
        &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0][1].toString(), QStringLiteral("Grave"));
    EXPECT_EQ(columns[1][1].toString(), QStringLiteral("Spelled"));
    // Two columns merged into one table would also give two rows, so only the differing table
    // names prove that two tables were copied.
    EXPECT_NE(columns[0][0].toString(), columns[1][0].toString());
}
