// An export of a folder in which some files are bad: JSON, SQL and the copy
// leave out what cannot be read, say so, and write every other table.
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Good.DB, Stale.DB whose index on Name is another table's file, and an
// empty Empty.DB.
class FolderWithBadFiles : public ::testing::Test {
protected:
    // Whole tables are added first and the bad files written afterwards. The order matters for
    // Stale.X02, which has to end up with the foreign bytes and not with the index that belongs to
    // Stale.DB.
    FolderWithBadFiles()
    {
        TableContents stale = makeTable(QStringLiteral("Stale.DB"),
                                        {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}, {"Qty", Type::Long, 4}}, 1);
        // Index fields count from 1: the unnamed index is on field 2, Name, and ByQty on field 3.
        // Only the first is spoiled below, so ByQty shows that a table keeps its good indexes.
        stale.indexes = {{{}, {2}, 0, true}, {"ByQty", {3}, 0, true}};
        TableContents other = makeTable(QStringLiteral("Other.DB"), {{"Id", Type::Long, 4}, {"Code", Type::Short, 2}},
                                        1);
        // This table is never added to the folder. It exists only to lend the bytes of its index
        // file.
        other.indexes = {{{}, {2}, 0, true}};
        database.add(stale);
        database.add(makeTable(QStringLiteral("Good.DB"), {{"Id", Type::Long, 4}, {"Text", Type::Alpha, 8}}, 1));
        // Other.X02 indexes a Short field; Stale's field 2 is Alpha.
        const std::map<QString, QByteArray> otherFiles = tableFiles(other);
        database.writeFile(QStringLiteral("Stale.X02"), otherFiles.at(QStringLiteral("Other.X02")));
        // Without a single byte there is no header to read, so this table fails as a whole,
        // whereas Stale.DB loses just one index.
        database.writeFile(QStringLiteral("Empty.DB"), {});
    }

    DumpRun dump(const QStringList& arguments) const
    {
        // The folder goes last, behind the options, and every run of a test shares one
        // configuration folder.
        return runDumpWith(arguments + QStringList{database.path()}, config.path());
    }

    // Googletest builds a new fixture for each test, so a test may delete files here without
    // touching the others.
    TestDatabase database;
    QTemporaryDir config;
};

QStringList tableNames(const QJsonObject& document)
{
    // The order of the document is kept, since the tests compare it too.
    QStringList names;
    for (const QJsonValue& table : document[QStringLiteral("tables")].toArray())
        names << table[QStringLiteral("name")].toString();
    return names;
}

QStringList indexNames(const QJsonObject& document, const QString& table)
{
    QStringList names;
    for (const QJsonValue& json : document[QStringLiteral("tables")].toArray()) {
        // The name is matched in full, with its extension. A table that the document does not hold
        // gives an empty list.
        if (json[QStringLiteral("name")].toString() != table)
            continue;
        for (const QJsonValue& index : json[QStringLiteral("indexes")].toArray())
            names << index[QStringLiteral("name")].toString();
    }
    return names;
}

} // namespace

TEST_F(FolderWithBadFiles, JsonWritesEveryOtherTableAndNamesWhatIsLeftOut)
{
    const DumpRun run = dump({QStringLiteral("--format=json")});
    EXPECT_EQ(run.exitCode, 1) << "a table is left out";
    const QJsonObject document = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(tableNames(document), (QStringList{QStringLiteral("Good.DB"), QStringLiteral("Stale.DB")}));
    EXPECT_EQ(indexNames(document, QStringLiteral("Stale.DB")),
              (QStringList{QStringLiteral("<Primary Index>"), QStringLiteral("ByQty")}));
    const QStringList notes = document[QStringLiteral("notes")].toVariant().toStringList();
    // The size is asserted before the notes are read by position, so a missing note ends the test
    // instead of reading past the list.
    ASSERT_EQ(notes.size(), 2) << notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notes[0].startsWith(
        QStringLiteral("Stale.DB: index file Stale.X02 is left out (out of step with the table): ")))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].startsWith(QStringLiteral("Empty.DB is left out, it cannot be read: ")))
        << notes[1].toStdString();
    // Standard error says the same.
    EXPECT_EQ(run.err, notes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(FolderWithBadFiles, SqlWritesEveryOtherTableThatLoadsAndCommentsWhatIsLeftOut)
{
    for (const QString& dialect : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        SCOPED_TRACE(dialect.toStdString());
        const DumpRun run = dump({QStringLiteral("--format=sql"), QStringLiteral("--dialect=") + dialect});
        EXPECT_EQ(run.exitCode, 1);
        const QString script = run.text();
        EXPECT_TRUE(script.contains(QStringLiteral("CREATE TABLE \"Good\"")));
        EXPECT_TRUE(script.contains(QStringLiteral("CREATE TABLE \"Stale\"")));
        EXPECT_TRUE(script.contains(QStringLiteral("CREATE INDEX \"Stale_ByQty\"")));
        // An index without a name of its own is called after its table and field, so this is the
        // name the one left out would have had.
        EXPECT_FALSE(script.contains(QStringLiteral("\"Stale_Name\"")));
        EXPECT_TRUE(script.contains(QStringLiteral("-- Stale.DB: index file Stale.X02 is left out (out of step")));
        EXPECT_TRUE(script.contains(QStringLiteral("-- Empty.DB is left out, it cannot be read: ")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("Empty.DB is left out")));
        // The script is also loaded into a real database, which shows that the notes are proper
        // comments and that nothing refers to what was left out. An empty string from run() means
        // no error.
        if (dialect == QLatin1String("sqlite")) {
            SqliteDatabase sqlite;
            EXPECT_EQ(sqlite.run(script), QString());
        } else {
            PostgresServer server;
            ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
            const PostgresServer::Run load = server.psql(run.out);
            EXPECT_EQ(load.exitCode, 0) << load.err.toStdString();
        }
    }
}

TEST_F(FolderWithBadFiles, TheCopyCopiesEveryOtherTableAndSaysWhatIsLeftOutAsTheExportsDo)
{
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    // With the unreadable table and without it: the stale index alone
    // leaves the exit status as the export's.
    for (const bool unreadableTable : {true, false}) {
        SCOPED_TRACE(unreadableTable ? "with Empty.DB" : "without Empty.DB");
        if (!unreadableTable) {
            ASSERT_TRUE(QFile::remove(database.path() + QStringLiteral("/Empty.DB")));
        }
        // The export's exit status and first note are the measure for both copies of this round.
        const DumpRun script = dump({QStringLiteral("--format=sql")});
        // Each round gets a file and a schema of its own, so the second does not meet the tables
        // that the first one copied.
        const QString file = config.filePath(unreadableTable ? QStringLiteral("with.sqlite")
                                                             : QStringLiteral("without.sqlite"));
        const QString schema = unreadableTable ? QStringLiteral("with") : QStringLiteral("without");
        for (const QString& target : {file, server.connectionString()}) {
            SCOPED_TRACE(target.toStdString());
            QStringList arguments = {database.path(), target};
            // Only the server takes a schema. The option is put in front of the folder and the
            // target.
            if (target != file)
                arguments.prepend(QStringLiteral("--schema=") + schema);
            const DumpRun run = runCopyWith(arguments, config.path());
            EXPECT_EQ(run.exitCode, script.exitCode) << run.err.toStdString();
            // The note the export gives, word for word.
            const QString note
                = script.err.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("tessarune-dump: "), -1);
            // Asserted before the note is used: an empty note would be found behind any
            // "tessarune-copy: " and the next check would prove nothing.
            ASSERT_TRUE(note.startsWith(
                QStringLiteral("Stale.DB: index file Stale.X02 is left out (out of step with the table): ")))
                << note.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("tessarune-copy: ") + note)) << run.err.toStdString();
            // Comparing two truth values covers both rounds: the message must be there with
            // Empty.DB and must be missing without it.
            EXPECT_EQ(run.err.contains(QStringLiteral("Empty.DB: not copied: ")), unreadableTable)
                << run.err.toStdString();
            // A table that cannot be read still counts towards the total, hence 2 of 3, and 2 of 2
            // once it is gone.
            EXPECT_TRUE(run.text().contains(unreadableTable ? QStringLiteral("2 of 3 tables copied")
                                                            : QStringLiteral("2 of 2 tables copied")))
                << run.text().toStdString();
        }
        // The table is there with every index but the one left out.
        SqliteDatabase sqlite;
        ASSERT_TRUE(sqlite.attach(file, QStringLiteral("copied")).isEmpty());
        QString error;
        // SQLite makes indexes of its own for some constraints and stores no SQL for them, so the
        // condition on sql leaves those out.
        const auto indexes = sqlite.query(QStringLiteral("SELECT name FROM copied.sqlite_master WHERE type = 'index' "
                                                         "AND tbl_name = 'Stale' AND sql IS NOT NULL ORDER BY name"),
                                          &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0][0].toString(), QStringLiteral("Stale_ByQty"));
        // PostgreSQL lists the index of the primary key as well, so two names are expected here
        // against one above.
        const PostgresServer::Run listed = server.psql(
            "SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes WHERE schemaname = '"
                + schema.toUtf8() + "' AND tablename = 'Stale'",
            {QStringLiteral("-At")});
        EXPECT_EQ(listed.out.trimmed(), QByteArray("Stale_ByQty,Stale_pkey")) << listed.err.toStdString();
    }
}

TEST(FolderWithForeignFiles, TheCopyNamesEveryFileItLeavesOutAsTheExportsDo)
{
    TestDatabase database;
    database.add(makeTable(QStringLiteral("Good.DB"), {{"Id", Type::Long, 4}}, 1));
    // The length is given because the 16 bytes end in a zero, at which a plain C string would
    // stop.
    database.writeFile(QStringLiteral("Thumbs.db"), QByteArray("SQLite format 3\0", 16));
    database.writeFile(QStringLiteral("Good.X02"), {});
    QTemporaryDir config;
    const DumpRun script = runDumpWith({QStringLiteral("--format=sql"), database.path()}, config.path());
    const DumpRun copy = runCopyWith({database.path(), config.filePath(QStringLiteral("copy.sqlite"))}, config.path());
    // Files that are no table of the folder are named but do not count as a failure, unlike the
    // unreadable Empty.DB of the fixture.
    EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    EXPECT_EQ(copy.exitCode, script.exitCode);
    const QStringList notes = script.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(notes.size(), 2) << script.err.toStdString();
    // Each note is taken as a copy, because replace() changes the string it is called on.
    for (QString note : notes)
        EXPECT_TRUE(
            copy.err.contains(note.replace(QStringLiteral("tessarune-dump: "), QStringLiteral("tessarune-copy: "))))
            << copy.err.toStdString();
    // Thumbs.db is missing from the total too: it is a foreign file, not a table that failed.
    EXPECT_TRUE(copy.text().contains(QStringLiteral("1 of 1 tables copied"))) << copy.text().toStdString();
}

TEST_F(FolderWithBadFiles, TextReportAndCheckKeepTheirWays)
{
    // The text report stops at the first table it cannot read, as the engine does.
    const DumpRun text = dump({});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.err.startsWith(QStringLiteral("Empty.DB: "))) << text.err.toStdString();

    const DumpRun check = dump({QStringLiteral("--check")});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.text().contains(QStringLiteral("Empty.DB: unreadable-table: ")));
    EXPECT_TRUE(check.text().contains(QStringLiteral("Stale.DB: index-out-of-step: Stale.X02: ")));
}

TEST_F(FolderWithBadFiles, ATableAskedForThatIsWholeExportsWithoutComplaint)
{
    const DumpRun run = dump({QStringLiteral("--format=json"), QStringLiteral("--table=Good")});
    // The folder still holds Empty.DB and the stale index. Only what was asked for decides the
    // status and the messages.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
}
