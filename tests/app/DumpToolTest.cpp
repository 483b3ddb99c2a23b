// tessarune-dump as scripts use it: output, exit codes, settings, secrets.
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace fixture;

namespace {

// Drives the built dump tool over small fixture databases and compares what a script would see:
// standard output, standard error and the exit code. Successful runs are compared with the full
// report text, while failures are matched by the part of the message that matters. Runs on a
// database get a temporary settings folder, which starts empty and is filled only where passwords
// are needed. The cases of a failed output are kept in a table, from which one test sets up the
// child's standard output or its -o option before the start.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A keyed table that opens only with its password. The tests list that password second in the
// settings, after one that does not fit, so a dump that tried the first alone would fail.
TableContents lockedTable()
{
    TableContents table = makeTable(QStringLiteral("Vault.DB"), {{"Id", Type::Long, 4}, {"Sum", Type::Money, 8}}, 1);
    table.password = "Zebra42";
    return table;
}

} // namespace

// The hidden rules are in the expected text: ~Temp.DB is left out, Árvore.db sorts behind
// Orders.DB and not under A, and the byte 0xF3 is printed as ó. The memo declared 30 wide is
// reported with Size=20. The trailing 1 of makeTable makes the first field the primary key, which
// prints as an index without a name.
TEST(DumpTool, PrintsEveryVisibleTableInListingOrder)
{
    TableContents orders = makeTable(QStringLiteral("Orders.DB"),
                                     {{"OrderNo", Type::Long, 4}, {"Note", Type::Memo, 30}}, 1);
    // Index fields are numbered from 1, so 2 is Note.
    orders.indexes = {{"ByNote", {2}, IndexBits::CaseInsensitive, true}};
    TestDatabase db({orders, makeTable(QStringLiteral("~Temp.DB"), {{"X", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Árvore.db"), {{"N\xf3", Type::Alpha, 4}})});
    QTemporaryDir config;
    const DumpRun run = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(),
              QString::fromUtf8("table: Orders.DB\n"
                                "field: Name=OrderNo DataType=ftInteger Size=0 Required=False\n"
                                "field: Name=Note DataType=ftMemo Size=20 Required=False\n"
                                "index: Name= Fields=OrderNo Options=[ixPrimary,ixUnique]\n"
                                "index: Name=ByNote Fields=Note Options=[ixCaseInsensitive]\n"
                                "table: Árvore.db\n"
                                "field: Name=Nó DataType=ftString Size=4 Required=False\n"));
}

TEST(DumpTool, FailureGoesToStandardErrorWithExitCodeOne)
{
    TestDatabase db({makeTable(QStringLiteral("Good.DB"), {{"A", Type::Alpha, 1}})});
    // The same byte fills the whole file, so the type read from the header is 0xA1 = 161 wherever
    // in it the type is stored.
    db.writeFile(QStringLiteral("Thumbs.db"), QByteArray(300, '\xa1'));
    QTemporaryDir config;
    const DumpRun run = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Thumbs.db: file type 161"))) << run.err.toStdString();

    const DumpRun alias = runDumpWith({QStringLiteral("NoSuchAlias")}, config.path());
    EXPECT_EQ(alias.exitCode, 1);
    EXPECT_TRUE(alias.err.contains(QStringLiteral("\"NoSuchAlias\" is not a known alias")));
}

TEST(DumpTool, TextIsWrittenTableByTableUpToATableThatFails)
{
    TestDatabase db({makeTable(QStringLiteral("A.DB"), {{"X", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("C.DB"), {{"Z", Type::Alpha, 1}})});
    // B.DB is too short to be a table and lies between the two good ones. A.DB is therefore
    // already printed when it fails, and the exact comparison below shows that C.DB is not
    // reached.
    db.writeFile(QStringLiteral("B.DB"), QByteArray(10, '\0'));
    QTemporaryDir config;
    const DumpRun run = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.text(), QStringLiteral("table: A.DB\nfield: Name=X DataType=ftString Size=1 Required=False\n"));
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("B.DB: "))) << run.err.toStdString();

    // A database that cannot be listed leaves the output file as it was.
    QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("report.txt"));
    QFile earlier(report);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier report\n");
    // Closing flushes the text to disk before the dump runs, and lets the same QFile be opened
    // again for reading afterwards.
    earlier.close();
    const DumpRun missing = runDumpWith({QStringLiteral("-o"), report, scratch.filePath(QStringLiteral("gone/"))},
                                        config.path());
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier report\n"));
}

// Three runs over one protected table: without a password, with it in a file only the owner can
// read, and with the same file readable by others. The last is refused although the password fits.
// The closing loop searches both streams of all three runs, so an error message that quoted the
// password would fail too.
TEST(DumpTool, PasswordsComeFromAPrivateSettingsFileAndAreNeverShown)
{
    TestDatabase db({lockedTable()});
    QTemporaryDir config;

    const DumpRun without = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(QStringLiteral("Vault.DB: the table is password protected")));

    writePasswordSettings(config.path(), QStringLiteral("1111, Zebra42"), kOwnerOnly);
    const DumpRun with = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
    EXPECT_TRUE(with.text().startsWith(QStringLiteral("table: Vault.DB\n")));

    writePasswordSettings(config.path(), QStringLiteral("1111, Zebra42"),
                          kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const DumpRun exposed = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(exposed.exitCode, 1);
    EXPECT_TRUE(exposed.err.contains(QStringLiteral("chmod 600"))) << exposed.err.toStdString();

    for (const DumpRun& run : {without, with, exposed})
        EXPECT_FALSE((run.text() + run.err).contains(QStringLiteral("Zebra42")));
}

TEST(DumpTool, CorpusProtectedTablesOpenWithTheirPasswordFromSettings)
{
    REQUIRE_CORPUS();
    const QString folder = corpusFolder("pdx_encrypt");
    QTemporaryDir config;
    writePasswordSettings(config.path(), QStringLiteral("123"), kOwnerOnly);
    const DumpRun run = runDumpWith({folder}, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One password in the settings has to open all three tables of the folder.
    EXPECT_EQ(run.text().count(QStringLiteral("table: ")), 3);
}

namespace {

// A pipe whose reader is gone before the dump starts: every write to it fails.
class ReaderlessPipe {
public:
    ReaderlessPipe()
    {
        // O_CLOEXEC keeps the child from inheriting these descriptors by accident. The read end is
        // closed before a process starts, so no reader is left anywhere and a write fails with
        // EPIPE.
        EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0);
        ::close(ends_[0]);
    }
    ~ReaderlessPipe() { ::close(ends_[1]); }
    // The object owns the descriptor. A copy would close it a second time, perhaps after the
    // number had gone to another file.
    ReaderlessPipe(const ReaderlessPipe&) = delete;
    ReaderlessPipe& operator=(const ReaderlessPipe&) = delete;
    int writeEnd() const { return ends_[1]; }

private:
    int ends_[2] = {-1, -1};
};

// Where the dump's report goes in one case of a failed output.
struct OutputCase {
    const char* what;
    std::function<QStringList(const QString& scratchFolder)> outputOption; // -o FILE, or nothing
    std::function<void(QProcess&, const ReaderlessPipe&)> redirect; // standard output, or nothing
    const char* reason; // the system's words for the fault, or nullptr where they may vary
};

// Each case fills either outputOption or redirect and leaves the other null, which makes an empty
// std::function that the test checks before calling. /dev/full is a Linux device that opens
// normally and fails each write with ENOSPC, so the fault shows only once something is written.
const OutputCase kOutputCases[] = {
    {"standard output on a full device", nullptr,
     [](QProcess& process, const ReaderlessPipe&) { process.setStandardOutputFile(QStringLiteral("/dev/full")); },
     "No space left on device"},
    // The descriptor may be taken again by a file the dump opens, so the
    // system's words depend on what took it.
    {"standard output closed", nullptr,
     [](QProcess& process, const ReaderlessPipe&) { process.setChildProcessModifier([] { ::close(STDOUT_FILENO); }); },
     nullptr},
    {"standard output a pipe whose reader has gone", nullptr,
     [](QProcess& process, const ReaderlessPipe& pipe) {
         // Runs in the child between fork and exec, where only async-signal-safe calls such as
         // dup2 are allowed. The copy made by dup2 does not carry the close-on-exec flag, so it
         // survives as the dump's standard output.
         process.setChildProcessModifier([end = pipe.writeEnd()] { ::dup2(end, STDOUT_FILENO); });
     },
     "Broken pipe"},
    {"an output file on a full device",
     [](const QString&) {
         return QStringList{"-o", "/dev/full"};
     },
     nullptr, "No space left on device"},
    {"an output file in a folder that is gone",
     [](const QString& scratch) {
         const QString folder = scratch + QStringLiteral("/gone");
         QDir().mkpath(folder);
         QDir(folder).removeRecursively();
         return QStringList{"-o", folder + QStringLiteral("/report.txt")};
     },
     nullptr, "No such file or directory"},
};

} // namespace

// A text this short may sit in a buffer until the process ends, so the fault can surface as late
// as the final flush and still has to change the exit code.
TEST(DumpTool, HelpAndVersionThatCannotBeWrittenFailWithExitCodeOne)
{
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(TESSARUNE_DUMP_PATH), {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(30000)) << option;
        EXPECT_EQ(process.exitCode(), 1) << option;
        EXPECT_TRUE(process.readAllStandardError().contains("cannot write the output: No space left on device"))
            << option;
    }
}

TEST(DumpTool, OutputThatCannotBeWrittenFailsWithExitCodeOneAndSaysWhy)
{
    TestDatabase db({makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}}, 1)});
    QTemporaryDir config;
    for (const OutputCase& output : kOutputCases) {
        QTemporaryDir scratch;
        QStringList arguments = output.outputOption ? output.outputOption(scratch.path()) : QStringList();
        arguments << db.path();
        // Declared before the process, so it is destroyed after it, and the write end is still
        // open when the child duplicates it.
        const ReaderlessPipe pipe;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        process.setProcessEnvironment(environment);
        if (output.redirect)
            output.redirect(process, pipe);
        process.start(QStringLiteral(TESSARUNE_DUMP_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(30000)) << output.what;
        const std::string err = process.readAllStandardError().toStdString();
        // A write to the readerless pipe raises SIGPIPE, which kills a process by default. That
        // would be reported as CrashExit, so this check demands an ordinary exit with a message.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.what;
        EXPECT_EQ(process.exitCode(), 1) << output.what << ": " << err;
        EXPECT_NE(err.find("cannot write"), std::string::npos) << output.what << ": " << err;
        if (output.reason) {
            EXPECT_NE(err.find(output.reason), std::string::npos) << output.what << ": " << err;
        }
    }
}

// The field name carries a newline followed by a plausible table line, and an escape sequence that
// clears a terminal. The report has to print them as the visible characters \n and \x1b, both
// where the field is listed and where the index refers to it.
TEST(DumpTool, NamesCannotForgeReportLinesOrReachTheTerminal)
{
    TableContents forged = makeTable(
        QStringLiteral("Forged.DB"),
        {{"Id", Type::Long, 4}, {"x\ntable: Injected.DB\nfield: Name=Fake\x1b[2J", Type::Alpha, 10}}, 1);
    forged.indexes = {{"By\nName", {2}, 0, true}};
    TestDatabase db({forged, makeTable(QStringLiteral("Plain.DB"), {{"A", Type::Alpha, 1}})});
    QTemporaryDir config;
    const DumpRun run = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(),
              QStringLiteral("table: Forged.DB\n"
                             "field: Name=Id DataType=ftInteger Size=0 Required=False\n"
                             "field: Name=x\\ntable: Injected.DB\\nfield: Name=Fake\\x1b[2J DataType=ftString "
                             "Size=10 Required=False\n"
                             "index: Name= Fields=Id Options=[ixPrimary,ixUnique]\n"
                             "index: Name=By\\nName Fields=x\\ntable: Injected.DB\\nfield: Name=Fake\\x1b[2J "
                             "Options=[]\n"
                             "table: Plain.DB\n"
                             "field: Name=A DataType=ftString Size=1 Required=False\n"));
    const QStringList lines = run.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The anchor matters: "table: " occurs four times in the text, twice inside the escaped name,
    // but only two lines begin with it.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^table: "))).size(), 2);
    for (const QChar c : run.text())
        EXPECT_TRUE(c == QLatin1Char('\n') || c.unicode() >= 0x20) << "control character " << int(c.unicode());
}
