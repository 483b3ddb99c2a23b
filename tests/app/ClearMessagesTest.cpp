// What goes wrong is said, and where: documents that are not a saved
// structure, a closed standard output, outputs that cannot be opened, odd
// database names and aliases, a pipe named like a table.
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

// Runs tessarune-dump as a child process on inputs and outputs it has to turn down, and pins the
// exit code and the wording on standard error. The tests build their database in a temporary
// folder and give the tool a settings folder of its own, so the aliases of the machine play no
// part. The first feeds --diff a table of bad documents, the second closes standard output, the
// third varies arguments and working directory. Exit code 2 marks a --diff or --check that could
// not be carried out, since 1 already means differences or findings.
TEST(ClearMessages, ADocumentThatIsNoSavedStructureSaysWhatAndWhere)
{
    QTemporaryDir work;
    const QString db = work.filePath("db");
    writeTable(db, makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}}, 1));
    const QString config = work.filePath("config");
    const QString diffReport = work.filePath("diff-report");
    // The field T exists only here, so the comparison is sure to find a difference: exit code 1 is
    // the expected outcome, and changes.json is a real report with something in it.
    writeTable(diffReport, makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}, {"T", Type::Alpha, 2}}, 1));
    const DumpRun changes = runDumpWith(
        {"--diff", "--format=json", "-o", work.filePath("changes.json"), db, diffReport}, config);
    ASSERT_EQ(changes.exitCode, 1) << changes.err.toStdString();
    const DumpRun findings = runDumpWith({"--check", "--format=json", "-o", work.filePath("findings.json"), db},
                                         config);
    ASSERT_LE(findings.exitCode, 1) << findings.err.toStdString();

    const struct {
        const char* name;
        QByteArray bytes; // empty: the file is already written
        const char* message;
    } cases[] = {
        {"truncated.json", "{\n  \"schemaVersion\": 1,\n  \"tables\": [\n",
         "truncated.json: a file, but not the structure of a database as tessarune-dump --format=json writes it: "
         "not JSON: an array is not closed, at the end (line 4, after byte 38)"},
        {"latin1.json", "{\n  \"schemaVersion\": 1,\n  \"note\": \"caf\xe9\"\n}\n",
         "latin1.json: a file, but not the structure of a database as tessarune-dump --format=json writes it: "
         "not UTF-8 at line 3, byte 39"},
        {"garbage.json", "{\"schemaVersion\": 1}\n}\n",
         "garbage.json: a file, but not the structure of a database as tessarune-dump --format=json writes it: "
         "not JSON: more follows the end of the document, at line 2, byte 22"},
        {"empty.json", "  \n",
         "empty.json: a file, but not the structure of a database as tessarune-dump "
         "--format=json writes it: the file holds no JSON"},
        {"array.json", "[1]",
         "array.json: a file, but not the structure of a database as tessarune-dump "
         "--format=json writes it: JSON, but no object"},
        {"changes.json", {}, "changes.json: a report of tessarune-dump --diff, not the structure of a database"},
        {"findings.json", {}, "findings.json: a report of tessarune-dump --check, not the structure of a database"},
    };
    for (const auto& test : cases) {
        const QString path = work.filePath(QString::fromLatin1(test.name));
        // The two reports produced above must stay as they are, and empty bytes mark them.
        // empty.json holds blanks and a newline, so it is written like the rest.
        if (!test.bytes.isEmpty())
            writeFile(path, test.bytes);
        const DumpRun run = runDumpWith({"--diff", path, db}, config);
        EXPECT_EQ(run.exitCode, 2) << test.name;
        // The message starts with the path as given. Cutting the bare name off leaves the folder
        // with its slash, and the expected text brings the name back. The names are ASCII, so
        // their byte count equals their length in the QString.
        EXPECT_EQ(run.err,
                  path.left(path.size() - qsizetype(qstrlen(test.name))) + QString::fromUtf8(test.message) + "\n")
            << test.name;
    }

    // A document beyond the size --diff reads is refused before it is read
    // (a sparse file: it takes no room on the disk).
    const QString huge = work.filePath("huge.json");
    writeFile(huge, "{");
    // 129 MiB is one above the limit of 128. truncate extends a file but does not create one,
    // which is why a byte is written first.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), off_t(129) * 1024 * 1024), 0);
    const DumpRun run = runDumpWith({"--diff", huge, db}, config);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, huge + ": larger than the 128 MiB a saved structure may have\n");
}

TEST(ClearMessages, AClosedStandardOutputIsAFailedWriteNotAnotherFile)
{
    TestDatabase db({makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}}, 1)});
    QTemporaryDir config;
    for (const char* format : {"--format=text", "--format=json", "--format=sql"}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        process.setProcessEnvironment(environment);
        // The shell closes descriptor 1 with >&- and then execs the dump, so the exit code and
        // standard error seen here are the dump's own. $0 is the tool's path, and "$@" holds the
        // format and the database.
        process.start(QStringLiteral("/bin/sh"),
                      {"-c", "exec \"$0\" \"$@\" >&-", QStringLiteral(TESSARUNE_DUMP_PATH), QString::fromLatin1(format),
                       db.path()});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1) << format;
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  QStringLiteral("tessarune-dump: cannot write the output: Bad file descriptor\n"))
            << format;
    }
}

TEST(ClearMessages, OddNamesOfDatabasesAndOutputsAreSaidAsWhatTheyAre)
{
    QTemporaryDir work;
    const QString db = work.filePath("db");
    writeTable(db, makeTable(QStringLiteral("FILM.DB"), {{"Id", Type::Long, 4}}, 1));
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. A dump
    // that opened x.DB like a table would hang until the wait below runs out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(db + "/x.DB").constData(), 0600), 0);
    const QString config = work.filePath("config");
    // The NUL is appended as a single char because a string literal passed to QByteArray would end
    // at it.
    writeSettings(config, QByteArray("[Aliases]\nEmpty=\nNul=") + '\0' + "\nFilms=" + db.toUtf8() + "\n");

    const struct {
        QStringList arguments;
        const char* directory; // where it runs, below work; empty: work itself
        int exitCode;
        QString message; // all of standard error, or its start where it ends in "..."
        bool posixOnly = false; // the portable file access cannot tell a pipe from other files
    } cases[] = {
        {{"--table=FILM", "."}, "db", 0, ""},
        {{"--check", "--table=FILM", ".."}, "db/..", 2, "FILM: no such table in ..\n"},
        {{"Empty"},
         "",
         1,
         "The alias \"Empty\" in " + config + "/Tessarune/Tessarune.conf names no folder: its value is empty..."},
        {{"Nul"},
         "",
         1,
         "The alias \"Nul\" in " + config
             + "/Tessarune/Tessarune.conf names no folder: its value is cut short by a NUL character..."},
        {{"--table=x", "Films"}, "", 1, "x.DB: it is a named pipe, not a file\n", true},
        {{"-o", work.filePath("none/out.txt"), "Films"},
         "",
         1,
         "tessarune-dump: cannot write " + work.filePath("none/out.txt") + ": No such file or directory\n"},
    };
    for (const auto& test : cases) {
        if (test.posixOnly && kPortableFileAccess)
            continue;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.filePath(QString::fromLatin1(test.directory)));
        process.start(QStringLiteral(TESSARUNE_DUMP_PATH), test.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const std::string what = test.arguments.join(' ').toStdString() + ": " + err.toStdString();
        EXPECT_EQ(process.exitCode(), test.exitCode) << what;
        // chopped(3) takes the dots off, so whatever the tool adds after the given start is
        // accepted. An empty message goes the other way and demands a silent standard error.
        if (test.message.endsWith(QStringLiteral("..."))) {
            EXPECT_TRUE(err.startsWith(test.message.chopped(3))) << what;
        } else {
            EXPECT_EQ(err, test.message) << what;
        }
    }
    // The pipe in a --check is a finding that says what it is.
    const DumpRun check = runDumpWith({"--check", db}, config);
    // An entry that cannot be read is a result of the check, so the code is 1 and not the 2 of a
    // check that could not run.
    EXPECT_EQ(check.exitCode, 1);
    const char* pipe = kPortableFileAccess
        ? "x.DB: unreadable-table: it is not a regular file (a pipe, a device or a socket)"
        : "x.DB: unreadable-table: it is a named pipe, not a file";
    EXPECT_TRUE(check.text().contains(pipe)) << check.text().toStdString();
    EXPECT_FALSE(check.text().contains("bytes long")) << check.text().toStdString();
}
