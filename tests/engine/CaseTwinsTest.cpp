// Tables whose names differ in letter case only ("abc.DB" beside "ABC.DB"):
// each is asked for, compared, saved and exported as itself.
#include "engine/TableChoice.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Follows pairs of tables whose file names differ only in letter case through name choice,
// dumping, saving, comparison and SQL export. The first test calls chooseTable on a plain list of
// names; the others write tables into temporary folders, run the dump program over them and judge
// its exit code and output. The two twins carry differently named fields, so output taken from the
// wrong one shows. The folders must lie on a file system that tells letter case apart, since both
// twins would otherwise claim the same file.
TableContents twin(const QString& fileName, const QByteArray& field, std::uint8_t size = 10)
{
    return makeTable(fileName, {{"Id", Type::Long, 4}, {field, Type::Alpha, size}}, 1);
}

// Keeps the matching lines in output order, so a comparison checks both which tables were dumped
// and their sequence. The caret keeps out lines that merely contain the text further in; a refused
// run gives an empty list.
QStringList tableLines(const DumpRun& run)
{
    return run.text().split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^table: ")));
}

} // namespace

TEST(CaseTwins, ANameAskedForIsTakenExactlyFirstThenInAnyCaseWhenItFitsOneTable)
{
    // The order matters, because the expected positions below index this list. The two OS names
    // differ only in their extension, so "OS" without one cannot settle between them.
    const QStringList names{"abc.DB", "ABC.DB", "OS.DB", "OS.db", "Solo.db"};
    const struct {
        const char* asked;
        // It is -1 when no single table is chosen; candidates then tells a tie (both names) from
        // no match at all (empty).
        qsizetype position;
        QStringList candidates;
    } cases[] = {
        {"abc.DB", 0, {}},
        {"ABC.DB", 1, {}},
        {"abc", 0, {}},
        {"ABC", 1, {}},
        {"Abc", -1, {"abc.DB", "ABC.DB"}},
        {"aBc.db", -1, {"abc.DB", "ABC.DB"}},
        {"OS.db", 3, {}},
        {"OS.DB", 2, {}},
        {"OS", -1, {"OS.DB", "OS.db"}},
        {"os.db", -1, {"OS.DB", "OS.db"}},
        {"solo", 4, {}},
        {"SOLO.DB", 4, {}},
        {"none", -1, {}},
    };
    // For example, "abc" fits position 0 exactly once the extension is set aside, "Abc" fits two
    // names only when case is ignored and so chooses neither, and "solo" fits just Solo.db at
    // position 4.
    for (const auto& test : cases) {
        const TableChoice choice = chooseTable(names, QString::fromLatin1(test.asked));
        EXPECT_EQ(choice.position, test.position) << test.asked;
        EXPECT_EQ(choice.candidates, test.candidates) << test.asked;
    }
}

TEST(CaseTwins, EachTwinIsDumpedChosenComparedAndExportedAsItself)
{
    QTemporaryDir work;
    const QString db = work.filePath("db");
    writeTable(db, twin("abc.DB", "Lower"));
    writeTable(db, twin("ABC.DB", "Upper"));
    const QString config = work.filePath("config");

    const struct {
        const char* asked;
        int exitCode;
        QStringList tables;
    } chosen[] = {
        {"--table=abc", 0, {"table: abc.DB"}},
        {"--table=ABC.DB", 0, {"table: ABC.DB"}},
        {"--table=Abc", 1, {}},
    };
    for (const auto& test : chosen) {
        const DumpRun run = runDumpWith({QString::fromLatin1(test.asked), db}, config);
        EXPECT_EQ(run.exitCode, test.exitCode) << test.asked << ": " << run.err.toStdString();
        EXPECT_EQ(tableLines(run), test.tables) << test.asked;
        if (test.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("more than one table")) << run.err.toStdString();
        }
    }

    // Both twins saved, read back, and compared with the folder: the same.
    const QString saved = work.filePath("saved.json");
    ASSERT_EQ(runDumpWith({"--format=json", "-o", saved, db}, config).exitCode, 0);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the saved file with itself would succeed even if one twin had been lost, so the
    // count is checked separately.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("tables").toArray().size(), 2);
    for (const QStringList& sides : {QStringList{saved, db}, QStringList{db, saved}, QStringList{saved, saved}}) {
        const DumpRun same = runDumpWith(QStringList{"--diff"} + sides, config);
        EXPECT_EQ(same.exitCode, 0) << same.text().toStdString() << same.err.toStdString();
    }

    // A change to one twin is that twin's alone.
    const QString changed = work.filePath("changed");
    // Only the Alpha field of abc.DB grows, from 10 to 20; ABC.DB is written as before.
    writeTable(changed, twin("abc.DB", "Lower", 20));
    writeTable(changed, twin("ABC.DB", "Upper"));
    for (const QString& old : {db, saved}) {
        const DumpRun diff = runDumpWith({"--diff", old, changed}, config);
        EXPECT_EQ(diff.exitCode, 1) << diff.err.toStdString();
        // The whole output is compared, so an extra line about ABC.DB, or a twin paired with the
        // other, fails.
        EXPECT_EQ(diff.text(), QStringLiteral("abc.DB: field-resized: Lower: A10 -> A20\n"));
        // "ABC" takes ABC.DB exactly, so the result is 0 although the same folders differ in
        // abc.DB.
        const DumpRun one = runDumpWith({"--diff", "--table=ABC", old, changed}, config);
        EXPECT_EQ(one.exitCode, 0) << one.text().toStdString() << one.err.toStdString();
    }

    // A table renamed in letter case alone is still paired with itself.
    const QString renamed = work.filePath("renamed");
    writeTable(renamed, twin("Solo.DB", "A"));
    const QString renamedLater = work.filePath("renamedLater");
    writeTable(renamedLater, twin("SOLO.DB", "A"));
    EXPECT_EQ(runDumpWith({"--diff", renamed, renamedLater}, config).exitCode, 0);

    // Both twins in SQL, under names the database keeps apart.
    const DumpRun sql = runDumpWith({"--format=sql", db}, config);
    ASSERT_EQ(sql.exitCode, 0) << sql.err.toStdString();
    SqliteDatabase sqlite;
    ASSERT_EQ(sqlite.run(sql.text()), QString()) << sql.text().toStdString();
    const auto tables = sqlite.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    ASSERT_EQ(tables.size(), 2u) << sql.text().toStdString();
    // SQLite ignores ASCII letter case in table names, so the exported names must differ in more
    // than case.
    EXPECT_NE(tables[0][0].toString().toLower(), tables[1][0].toString().toLower());
}

TEST(CaseTwins, AReferenceFindsTheTwinItNames)
{
    QTemporaryDir work;
    const QString db = work.filePath("db");
    writeTable(db, makeTable(QStringLiteral("abc.DB"), {{"LowId", Type::Long, 4}}, 1));
    writeTable(db, makeTable(QStringLiteral("ABC.DB"), {{"UpId", Type::Long, 4}}, 1));
    for (const auto& [detail, master] : {std::pair{"ToLower.DB", "abc.DB"}, std::pair{"ToUpper.DB", "ABC.DB"}}) {
        TableContents table = makeTable(QString::fromLatin1(detail), {{"Id", Type::Long, 4}, {"Ref", Type::Long, 4}},
                                        1);
        // Field 2 of the detail table, Ref, points to field 1 of the master. The masters name that
        // field differently, which shows the twin the reference was resolved against.
        table.masters = {{"link", master, {2}, {1}, {}, false}};
        table.writeValidity = true;
        writeTable(db, table);
    }
    const DumpRun run = runDumpWith({"--format=json", db}, work.filePath("config"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray tables = QJsonDocument::fromJson(run.out).object().value("tables").toArray();
    // A reference missing from the output leaves no entry; value() then gives an empty string and
    // the expectation fails.
    QMap<QString, QString> masterFieldOf;
    for (const QJsonValue& table : tables) {
        for (const QJsonValue& reference : table["referentialIntegrity"]["references"].toArray())
            masterFieldOf[table["name"].toString()] = reference["masterFields"][0].toString();
    }
    EXPECT_EQ(masterFieldOf.value("ToLower.DB"), "LowId") << run.text().toStdString();
    EXPECT_EQ(masterFieldOf.value("ToUpper.DB"), "UpId") << run.text().toStdString();
}
