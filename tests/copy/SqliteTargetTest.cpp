// tessarune-copy into an SQLite file: what lies at the target's path decides
// whether it is replaced (an SQLite database, and only where that is asked
// for) or refused and said for what it is.
#include "tests/support/DumpProcess.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An SQLite database of one table, "kept", of one row.
void writeKeptDatabase(const QString& path)
{
    SqliteDatabase maker;
    ASSERT_EQ(maker.run(QStringLiteral("ATTACH DATABASE '%1' AS made; CREATE TABLE made.kept (n); "
                                       "INSERT INTO made.kept VALUES (7);")
                            .arg(path)),
              QString());
}

// The rows of a table of an SQLite file; -1 where there is no such table.
int rowCount(const QString& path, const char* table)
{
    SqliteDatabase reader;
    if (!reader.run(QStringLiteral("ATTACH DATABASE '%1' AS file").arg(path)).isEmpty())
        return -1;
    QString error;
    const auto rows = reader.query(QStringLiteral("SELECT count(*) FROM file.\"%1\"").arg(QLatin1String(table)), &error);
    return error.isEmpty() && rows.size() == 1 ? rows[0][0].toInt() : -1;
}

// What lies at a path, in a form to compare before and after: its kind, and
// its bytes, entries or the path its link holds.
QString whatLiesAt(const QString& path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a directory of ") + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ');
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
        {at("to-to-notes"), at("to-to-notes") + QStringLiteral(" is a symbolic link to ") + real
             + QStringLiteral("/notes.txt, which is a file that is no SQLite database")},
        {at("dangling"), at("dangling") + QStringLiteral(" is a symbolic link to ") + real
             + QStringLiteral("/missing.sqlite, which is not there")},
        {source.path(), source.path() + QStringLiteral(" is the database's folder; the copy never writes there")},
        {at("to-database"), at("to-database") + QStringLiteral(" is a symbolic link to ") + folder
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
    // The link still leads to the database it led to, which is the copy now.
    EXPECT_EQ(whatLiesAt(link), QStringLiteral("a link to ") + QFileInfo(linked).absoluteFilePath());
    EXPECT_EQ(rowCount(linked, "Types"), 3);
    EXPECT_EQ(rowCount(linked, "kept"), -1);
    EXPECT_EQ(partialFiles(work.path()), QStringList());
}
