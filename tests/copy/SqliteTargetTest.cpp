// tessarune-copy into an SQLite file: what lies at the target's path decides
// whether it is replaced (an SQLite database, and only where that is asked
// for) or refused and said for what it is, when the copy begins and again
// when it ends; a copy that a signal ends leaves no file of its own behind.
#include "tests/support/DumpProcess.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {

// An SQLite database of one table, "kept", of one row.
void writeKeptDatabase(const QString& path)
{
    SqliteDatabase maker;
    ASSERT_EQ(maker.attach(path, QStringLiteral("made")), QString());
    ASSERT_EQ(maker.run(QStringLiteral("CREATE TABLE made.kept (n); INSERT INTO made.kept VALUES (7);")), QString());
}

// The rows of a table of an SQLite file; -1 where there is no such table.
int rowCount(const QString& path, const char* table)
{
    SqliteDatabase reader;
    if (!reader.attach(path, QStringLiteral("file")).isEmpty())
        return -1;
    QString error;
    const auto rows = reader.query(QStringLiteral("SELECT count(*) FROM file.\"%1\"").arg(QLatin1String(table)),
                                   &error);
    return error.isEmpty() && rows.size() == 1 ? rows[0][0].toInt() : -1;
}

// What lies at a path, in a form to compare before and after: its kind, and
// its bytes, entries or the path its link holds.
QString whatLiesAt(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a directory of ")
            + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ');
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a named pipe");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("an unreadable file");
    return QStringLiteral("a file of SHA-256 ")
        + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The files a copy builds before they take the target's place.
QStringList partialFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(SqliteTarget, RefusesWhatIsNoSqliteDatabaseAndSaysWhatItIs)
{
    TestDatabase source({everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {})});
    QTemporaryDir work;
    const QString real = QFileInfo(work.path()).canonicalFilePath();
    const auto at = [&](const char* name) { return work.filePath(QLatin1String(name)); };
    writeFile(at("notes.txt"), "not to be lost\n");
    writeFile(at("almost.sqlite"), "SQLite format 3"); // SQLite's header without its NUL
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), at("null")));
    // A chain of links, followed to its end.
    ASSERT_TRUE(QFile::link(QStringLiteral("notes.txt"), at("to-notes")));
    ASSERT_TRUE(QFile::link(QStringLiteral("to-notes"), at("to-to-notes")));
    ASSERT_TRUE(QFile::link(QStringLiteral("missing.sqlite"), at("dangling")));
    ASSERT_TRUE(QFile::link(source.path(), at("to-database")));
    const QString folder = QFileInfo(source.path()).canonicalFilePath();
    const QStringList sourceFiles = QDir(source.path()).entryList(QDir::Files);
    const struct {
        QString target;
        QString message;
    } cases[] = {
        {at("notes.txt"), at("notes.txt") + QStringLiteral(" is a file that is no SQLite database")},
        {at("almost.sqlite"), at("almost.sqlite") + QStringLiteral(" is a file that is no SQLite database")},
        {at("pipe"), at("pipe") + QStringLiteral(" is a named pipe")},
        {at("folder"), at("folder") + QStringLiteral(" is a directory")},
        {at("null"), at("null") + QStringLiteral(" is a symbolic link to /dev/null, which is a device")},
        {at("to-to-notes"),
         at("to-to-notes") + QStringLiteral(" is a symbolic link to ") + real
             + QStringLiteral("/notes.txt, which is a file that is no SQLite database")},
        {at("dangling"),
         at("dangling") + QStringLiteral(" is a symbolic link to ") + real
             + QStringLiteral("/missing.sqlite, which is not there")},
        {source.path(), source.path() + QStringLiteral(" is the database's folder; the copy never writes there")},
        {at("to-database"),
         at("to-database") + QStringLiteral(" is a symbolic link to ") + folder
             + QStringLiteral(", which is the database's folder")},
    };
    std::vector<QString> before;
    for (const auto& c : cases)
        before.push_back(whatLiesAt(c.target));
    for (const bool replace : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.target.toStdString() << (replace ? " with --replace" : ""));
            QStringList arguments{source.path(), c.target};
            if (replace)
                arguments.prepend(QStringLiteral("--replace"));
            const DumpRun run = runCopyWith(arguments, work.path());
            EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("tessarune-copy: ") + c.message)) << run.err.toStdString();
            EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(whatLiesAt(cases[i].target), before[i]) << cases[i].target.toStdString();
    EXPECT_FALSE(QFile::exists(at("missing.sqlite")));
    EXPECT_EQ(partialFiles(work.path()), QStringList());
    EXPECT_EQ(QDir(source.path()).entryList(QDir::Files), sourceFiles);
}

TEST(SqliteTarget, ReplacesAnSqliteDatabaseOrAnEmptyFileWhereAskedAlsoThroughALink)
{
    TestDatabase source({everyTypeTable(QStringLiteral("Types.DB"), 0x0C, {})});
    QTemporaryDir work;
    const QString empty = work.filePath(QStringLiteral("empty.sqlite"));
    writeFile(empty, {});
    const QString linked = work.filePath(QStringLiteral("linked.sqlite"));
    writeKeptDatabase(linked);
    const QString link = work.filePath(QStringLiteral("current.sqlite"));
    ASSERT_TRUE(QFile::link(QStringLiteral("linked.sqlite"), link));
    // What it replaces keeps its permissions.
    ASSERT_TRUE(QFile::setPermissions(empty, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(
        QFile::setPermissions(linked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QFileDevice::Permissions emptyMode = QFile::permissions(empty);
    const QFileDevice::Permissions linkedMode = QFile::permissions(linked);
    for (const QString& target : {empty, link}) {
        SCOPED_TRACE(target.toStdString());
        const DumpRun refused = runCopyWith({source.path(), target}, work.path());
        EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("the target holds %1 already").arg(target)))
            << refused.err.toStdString();
        const DumpRun replaced = runCopyWith({QStringLiteral("--replace"), source.path(), target}, work.path());
        EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
        EXPECT_EQ(rowCount(target, "Types"), 3);
    }
    EXPECT_EQ(QFile::permissions(empty), emptyMode);
    EXPECT_EQ(QFile::permissions(linked), linkedMode);
    // The link still leads to the database it led to, which is the copy now.
    EXPECT_EQ(whatLiesAt(link), QStringLiteral("a link to ") + QFileInfo(linked).absoluteFilePath());
    EXPECT_EQ(rowCount(linked, "Types"), 3);
    EXPECT_EQ(rowCount(linked, "kept"), -1);
    EXPECT_EQ(partialFiles(work.path()), QStringList());
}

namespace {

// A database whose copy takes long enough to be caught in the middle: one
// table of many rows under many names.
void writeManyRows(TestDatabase& database)
{
    constexpr int kRows = 40000;
    constexpr int kTables = 25;
    TableContents table = makeTable(QString(), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 40}});
    table.blockSizeKiB = 32;
    table.records.reserve(kRows);
    for (int row = 0; row < kRows; ++row)
        table.records.push_back({encodeLong(row + 1), encodeAlpha("row number " + QByteArray::number(row), 40)});
    for (int copy = 0; copy < kTables; ++copy) {
        table.fileName = QStringLiteral("Rows%1.DB").arg(copy);
        database.add(table);
    }
}

// tessarune-copy running while the test watches its work, with the status
// it ends with as the system gives it (a signal's end is no exit code).
class RunningCopy {
public:
    RunningCopy(const QStringList& arguments, const QString& work) : errors_(work + QStringLiteral("/copy.err"))
    {
        std::vector<QByteArray> texts{QByteArrayLiteral(TESSARUNE_COPY_PATH)};
        for (const QString& argument : arguments)
            texts.push_back(QFile::encodeName(argument));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work);
        std::vector<QByteArray> settings;
        for (const QString& setting : environment.toStringList())
            settings.push_back(setting.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (QByteArray& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        // The copy gets the signals' default actions, whatever the test was given (nohup).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&defaults, signal);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, QFile::encodeName(errors_).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        started_ = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    ~RunningCopy()
    {
        if (started_ && !ended_) {
            ::kill(pid_, SIGKILL);
            end(0);
        }
    }

    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool started() const { return started_; }

    // Waits until the file the copy builds in the folder holds its first
    // tables: true; false where the copy ended before.
    bool waitForRowsIn(const QString& folder)
    {
        constexpr qint64 kSomeTables = 1 << 20;
        while (!end(WNOHANG)) {
            for (const QString& name : partialFiles(folder)) {
                if (QFileInfo(folder + QLatin1Char('/') + name).size() >= kSomeTables)
                    return true;
            }
            ::usleep(1000);
        }
        return false;
    }

    void send(int signal) const { ::kill(pid_, signal); }

    // The status it ended with (waitpid's).
    int status()
    {
        while (!end(0)) {
        }
        return status_;
    }

    QString errors() const
    {
        QFile file(errors_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    bool end(int options)
    {
        if (ended_)
            return true;
        const pid_t got = ::waitpid(pid_, &status_, options);
        ended_ = got == pid_ || (got < 0 && errno != EINTR);
        return ended_;
    }

    QString errors_;
    pid_t pid_ = 0;
    bool started_ = false;
    bool ended_ = false;
    int status_ = 0;
};

} // namespace

TEST(SqliteTarget, ACopyEndedBySignalOrRefusedAtItsEndLeavesNoFileOfItsOwn)
{
    TestDatabase source;
    writeManyRows(source);
    const struct {
        const char* name;
        int signal; // 0: none; a directory comes to lie at the target instead
        bool replace; // an SQLite database lies there, to be replaced
    } cases[] = {
        {"Ctrl-C", SIGINT, false},
        {"kill over a database to replace", SIGTERM, true},
        {"a closed terminal", SIGHUP, false},
        {"a directory at the target", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString target = work.filePath(QStringLiteral("copy.sqlite"));
        QStringList arguments{source.path(), target};
        if (c.replace) {
            writeKeptDatabase(target);
            arguments.prepend(QStringLiteral("--replace"));
        }
        RunningCopy copy(arguments, work.path());
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(copy.waitForRowsIn(work.path()))
            << "the copy ended before it was caught copying: " << copy.errors().toStdString();
        if (c.signal != 0)
            copy.send(c.signal);
        else
            ASSERT_TRUE(QDir().mkdir(target));
        const int status = copy.status();
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
            EXPECT_EQ(copy.errors(), QString());
            // What lay there before stays; where nothing did, nothing does.
            if (c.replace) {
                EXPECT_EQ(rowCount(target, "kept"), 1);
            } else {
                EXPECT_EQ(whatLiesAt(target), QStringLiteral("nothing"));
            }
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
            EXPECT_EQ(copy.errors(),
                      QStringLiteral("tessarune-copy: %1 is a directory; --replace replaces an "
                                     "SQLite database only\n")
                          .arg(target));
            EXPECT_EQ(whatLiesAt(target), QStringLiteral("a directory of "));
        }
        EXPECT_EQ(partialFiles(work.path()), QStringList());
    }
}
