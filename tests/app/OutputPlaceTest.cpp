// tessarune-dump -o never writes into the folder of a database it reads,
// however the output's path gets there.
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace fixture;

namespace {

// Every file of the folder with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    // A map compares names and bytes in one ==, so a file added, removed or changed shows up.
    // QDir::System is needed to list dangling links, which Files alone leaves out. Such a link
    // reads as "(unreadable)", and its entry changes once something is written through it.
    std::map<QString, QByteArray> files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        QFile file(entry.filePath());
        files[entry.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

// The folders db, other and outside are siblings under one temporary folder, which is what lets
// paths such as "/../db" lead from one to another.
struct Places {
    QString db; // the database read, holding FILM.DB
    QString other; // a second database, NEW of --diff
    QString outside; // a folder of neither
    QString saved; // a structure saved from db, outside it
};

// The arguments come from a function because the folders get their names only when the test runs.
struct RefusedCase {
    const char* what;
    // The arguments before the database(s): mode, format, -o.
    std::function<QStringList(const Places&)> arguments;
};

// Each list is a complete command line, databases included. The cases differ in how the output's
// path reaches something the run reads.
const RefusedCase kRefused[] = {
    {"JSON over a table",
     [](const Places& p) {
         return QStringList{"--format=json", "-o", p.db + "/FILM.DB", p.db};
     }},
    {"text over a table",
     [](const Places& p) {
         return QStringList{"-o", p.db + "/FILM.DB", p.db};
     }},
    {"SQL as a new file",
     [](const Places& p) {
         // Nothing would be overwritten here, since schema.sql does not exist. A new file in the
         // folder is refused all the same.
         return QStringList{"--format=sql", "-o", p.db + "/schema.sql", p.db};
     }},
    {"check as the engine's lock file",
     [](const Places& p) {
         return QStringList{"--check", "-o", p.db + "/PDOXUSRS.LCK", p.db};
     }},
    {"a path through ..",
     [](const Places& p) {
         // Resolves to db/out.txt, although the text of the path begins with the outside folder.
         return QStringList{"-o", p.outside + "/../db/./out.txt", p.db};
     }},
    {"a link to a table",
     [](const Places& p) {
         return QStringList{"-o", p.outside + "/film.link", p.db};
     }},
    {"a dangling link into the folder",
     [](const Places& p) {
         // The link's target, NEW.DB, does not exist yet. Opening the link for writing would
         // create it inside the database folder.
         return QStringList{"-o", p.outside + "/new.link", p.db};
     }},
    {"a link to a link to a table",
     [](const Places& p) {
         return QStringList{"-o", p.outside + "/twice.link", p.db};
     }},
    {"a linked folder",
     [](const Places& p) {
         // Here the link is a folder in the middle of the path, and out.json itself does not
         // exist.
         return QStringList{"-o", p.outside + "/dblink/out.json", p.db};
     }},
    {"the folder itself",
     [](const Places& p) {
         return QStringList{"-o", p.db, p.db};
     }},
    {"a hard link of a table",
     [](const Places& p) {
         // No path leads from this name to the database folder. Only the file's identity, its
         // device and inode, shows that it is FILM.DB.
         return QStringList{"-o", p.outside + "/film.hard", p.db};
     }},
    {"the folder of an alias",
     [](const Places& p) {
         // The database is given by alias, so its folder is known only after the settings have
         // been read.
         return QStringList{"-o", p.db + "/out.txt", "Films"};
     }},
    {"diff into OLD",
     [](const Places& p) {
         return QStringList{"--diff", "-o", p.db + "/changes.txt", p.db, p.other};
     }},
    {"diff into NEW",
     [](const Places& p) { return QStringList{"--diff", "--format=json", "-o", p.other + "/c.json", p.db, p.other}; }},
    {"diff over the saved structure it reads",
     [](const Places& p) {
         // The saved structure lies outside both databases. It is protected because the comparison
         // reads it.
         return QStringList{"--diff", "-o", p.saved, p.saved, p.other};
     }},
};

} // namespace

TEST(OutputPlace, OutputIntoTheFolderOfADatabaseReadIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir work;
    const Places places{work.filePath("db"), work.filePath("other"), work.filePath("outside"),
                        work.filePath("outside/saved.json")};
    for (const QString& folder : {places.db, places.other})
        writeTable(folder,
                   makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}, {"Title", Type::Alpha, 40}}, 1));
    ASSERT_TRUE(QDir().mkpath(places.outside));
    const QString config = work.filePath("config");
    writeSettings(config, "[Aliases]\nFilms=" + places.db.toUtf8() + "\n");
    // The saved structure has to exist before the snapshots are taken, as the last refused case
    // reads it and must leave it unchanged.
    const DumpRun saved = runDumpWith({"--format=json", "-o", places.saved, places.db}, config);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // symlink stores the target as text, and a relative one is resolved from the folder that holds
    // the link. "../db" therefore means the database beside outside, and "film.link" the link made
    // just before.
    const auto link = [&](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(places.outside + "/" + name).constData()),
                  0);
    };
    link(places.db + "/FILM.DB", "film.link");
    link(places.db + "/NEW.DB", "new.link");
    link("film.link", "twice.link");
    link("../db", "dblink");
    ASSERT_EQ(::link(QFile::encodeName(places.db + "/FILM.DB").constData(),
                     QFile::encodeName(places.outside + "/film.hard").constData()),
              0);
    // Taken after the links are in place, so any later difference comes from a run of the dump.
    const auto before = snapshot(places.db);
    const auto otherBefore = snapshot(places.other);
    const auto outsideBefore = snapshot(places.outside);
    for (const RefusedCase& test : kRefused) {
        const DumpRun run = runDumpWith(test.arguments(places), config);
        // The refusal counts as wrong usage, code 2, and the report must not fall back to standard
        // output either.
        EXPECT_EQ(run.exitCode, 2) << test.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("tessarune-dump: ")) << test.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("write it elsewhere")) << test.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << test.what;
        EXPECT_EQ(snapshot(places.db), before) << test.what;
        EXPECT_EQ(snapshot(places.other), otherBefore) << test.what;
        EXPECT_EQ(snapshot(places.outside), outsideBefore) << test.what;
    }
    // Beside the folder the output is written.
    for (const QString& output : {places.outside + "/film.txt", places.db + "/../film.txt"}) {
        // The counterpart to the refusals: db/../film.txt begins with the database's path but ends
        // up beside it, so comparing the beginnings of paths would wrongly refuse it.
        const DumpRun run = runDumpWith({"-o", output, places.db}, config);
        EXPECT_EQ(run.exitCode, 0) << output.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(QFile(output).exists()) << output.toStdString();
    }
    EXPECT_EQ(snapshot(places.db), before);
}

TEST(OutputPlace, AnEmptyOutputNameIsAUsageError)
{
    TestDatabase db({makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}}, 1)});
    QTemporaryDir config;
    // An empty name must not be taken for a missing option, which would send the report to
    // standard output. Both spellings of the option are tried, and --check as well.
    for (const QStringList& arguments :
         {QStringList{"-o", ""}, QStringList{"--output="}, QStringList{"--check", "-o", ""}}) {
        const DumpRun run = runDumpWith(arguments + QStringList{db.path()}, config.path());
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("tessarune-dump: -o names no file")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(OutputPlace, AnOutputNamedInBytesThatAreNotUtf8IsWrittenUnderThoseBytes)
{
    TestDatabase db({makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}}, 1)});
    QTemporaryDir work;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath("config"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    // A QString cannot carry a lone 0xFF byte to the child, so the shell's printf makes it from
    // octal 377. $0 is the tool and $1 the database. The name is relative and lands in the working
    // directory set above.
    process.start(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" -o \"$(printf 'out\\377.txt')\" \"$1\"", QStringLiteral(TESSARUNE_DUMP_PATH), db.path()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray written = QFile::encodeName(work.path()) + "/out\xff.txt";
    EXPECT_EQ(::access(written.constData(), F_OK), 0);
    // EF BF BD is U+FFFD in UTF-8, the replacement character that a lossy trip through QString
    // would have left in the name.
    EXPECT_NE(::access((QFile::encodeName(work.path()) + "/out\xef\xbf\xbd.txt").constData(), F_OK), 0);
    ::unlink(written.constData()); // Qt cannot name it to remove the folder
}

TEST(OutputPlace, AnOutputIsWrittenOnlyByARunThatGetsToWriteIt)
{
    // The two names are the same once lowered, so --names=lower cannot give the tables distinct
    // names in the script. The fixture needs a file system that tells letter case apart.
    TestDatabase twins({makeTable(QStringLiteral("Parts.DB"), {{"Code", Type::Long, 4}}),
                        makeTable(QStringLiteral("PARTS.db"), {{"Code", Type::Long, 4}})});
    QTemporaryDir config, scratch;
    const QString output = scratch.filePath(QStringLiteral("out"));
    const auto writeEarlier = [&] {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier\n");
    };
    // "(missing)" tells a deleted output from one that was emptied.
    const auto written = [&] {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    // Each fails before its first word: the database, a table or the names
    // of the script cannot be had.
    const struct {
        // A plain dump that fails ends with 1. --check and --diff end with 2, because their 1
        // stands for findings or differences.
        QStringList arguments;
        int exitCode;
    } failures[] = {
        {{"NoSuchAlias"}, 1},
        {{"--format=json", "NoSuchAlias"}, 1},
        {{"--format=html", "NoSuchAlias"}, 1},
        {{"--check", "NoSuchAlias"}, 2},
        {{"--format=sql", "--names=lower", twins.path()}, 1},
        {{"--format=sql", "--with-data", "--names=lower", twins.path()}, 1},
        {{"--format=csv", "--table=Gears", twins.path()}, 1},
        {{"--diff", twins.path(), "NoSuchAlias"}, 2},
    };
    for (const auto& failure : failures) {
        // Written afresh for each case, so one that damaged the file cannot affect the next.
        writeEarlier();
        const DumpRun run = runDumpWith(QStringList{"-o", output} + failure.arguments, config.path());
        EXPECT_EQ(run.exitCode, failure.exitCode)
            << failure.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(written(), QByteArray("earlier\n")) << failure.arguments.join(' ').toStdString();
    }
    // A comparison that finds nothing has nothing to say, and says it.
    writeEarlier();
    // A database compared with itself has no differences: the run succeeds, and the earlier text
    // is replaced by an empty file.
    const DumpRun same = runDumpWith({"--diff", "-o", output, twins.path(), twins.path()}, config.path());
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(written(), QByteArray());
}
