// A database of many tables is read on all the machine's cores; what comes of
// it must be what reading its tables one by one, in order, gives: the same
// tables, notes and failures, and password prompts in the same order.
#include "catalogue/DatabaseModel.h"
#include "engine/Session.h"
#include "report/TextReport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

QString tableName(int i)
{
    return QStringLiteral("T%1.DB").arg(i, 3, 10, QLatin1Char('0'));
}

// Enough tables for the reading to be spread over threads and done in
// several rounds, with the kinds of trouble a table can bring spread among
// them.
struct ManyTables {
    static constexpr int kCount = 700;
    TestDatabase db;
    ManyTables()
    {
        for (int i = 0; i < kCount; ++i) {
            TableContents table = makeTable(
                tableName(i),
                {{"Id", Type::Long, 4}, {"Name", Type::Alpha, std::uint8_t(10 + i % 7)}, {"When", Type::Date, 4}},
                i % 2);
            if (i % 5 == 0)
                table.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
            if (i == 10)
                table.password = "known";
            if (i == 20 || i == 90 || i == 610)
                table.password = "asked";
            db.add(table);
        }
        db.writeFile(tableName(30), QByteArray(10, '\0')); // too short for a header
        db.writeFile(tableName(530), QByteArray(10, '\0'));
        db.writeFile(QStringLiteral("T040.X02"), QByteArray()); // an empty index file
        db.writeFile(QStringLiteral("Thumbs.db"), QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(2048, '\0'));
    }
};

// The model's account of itself, in order: each table's report, each
// failure, each note.
QStringList account(const DatabaseModel& model)
{
    QStringList lines;
    for (const Table& table : model.tables)
        lines << QStringLiteral("table: ") + table.name << definitionReport(table.fields, table.indexes);
    for (const TableFailure& failure : model.failures)
        lines << QStringLiteral("failure: ") + failure.error.message();
    lines << notesOf(model.leftOut);
    return lines;
}

// The same, from reading each visible table on its own.
QStringList accountOneByOne(Session& session, const QString& path, const QStringList& passwords)
{
    for (const QString& password : passwords)
        session.addPassword(password);
    QStringList tables, failures, notes;
    for (const QString& name : session.tableNames(path)) {
        try {
            const Table table = readTable(session, path, name);
            tables << QStringLiteral("table: ") + table.name << definitionReport(table.fields, table.indexes);
            notes << notesOf(table.leftOut);
        } catch (const NotATable& leftOut) {
            notes << leftOut.message();
        } catch (const EngineError& error) {
            failures << QStringLiteral("failure: ") + error.message();
        }
    }
    return tables + failures + notes;
}

PasswordPrompt answering(QStringList& asked, std::optional<QString> answer)
{
    return [&asked, answer](const QString& table, bool) {
        asked << table;
        return answer;
    };
}

} // namespace

TEST(ManyTables, AreReadAsOneByOneWithPromptsInOrder)
{
    ManyTables many;
    const QStringList passwords = {QStringLiteral("known")};

    QStringList askedOneByOne;
    Session oneByOne;
    oneByOne.setPasswordPrompt(answering(askedOneByOne, QStringLiteral("asked")));
    const QStringList expected = accountOneByOne(oneByOne, many.db.path(), passwords);

    QStringList asked;
    Session session;
    session.setPasswordPrompt(answering(asked, QStringLiteral("asked")));
    for (const QString& password : passwords)
        session.addPassword(password);
    const DatabaseModel model = readDatabase(session, many.db.path(), {OnTableFailure::GoOn, {}, {}});

    EXPECT_EQ(account(model), expected);
    EXPECT_EQ(model.tables.size(), std::size_t(ManyTables::kCount - 2));
    ASSERT_EQ(model.failures.size(), 2u);
    EXPECT_TRUE(model.failures[0].error.message().startsWith(tableName(30) + QStringLiteral(": ")));
    EXPECT_TRUE(model.failures[1].error.message().startsWith(tableName(530) + QStringLiteral(": ")));
    EXPECT_EQ(asked, QStringList{tableName(20)}) << "the answer opens T090 and T610 too, so it is asked once";
    EXPECT_EQ(asked, askedOneByOne);
}

TEST(ManyTables, AWalkThatKeepsNothingSeesWhatTheModelHolds)
{
    ManyTables many;
    const ReadOptions options{OnTableFailure::GoOn, {}, {}};
    const auto holdingPasswords = [](Session& session) {
        session.addPassword(QStringLiteral("known"));
        session.addPassword(QStringLiteral("asked"));
    };
    Session keeping;
    holdingPasswords(keeping);
    const DatabaseModel kept = readDatabase(keeping, many.db.path(), options);

    Session walking;
    holdingPasswords(walking);
    std::vector<Table> shown;
    DatabaseModel walked = readDatabase(walking, many.db.path(), options,
                                        [&](const Table& table) { shown.push_back(table); });
    EXPECT_TRUE(walked.tables.empty());
    walked.tables = std::move(shown);
    EXPECT_EQ(account(walked), account(kept));
    EXPECT_EQ(walked.tables.size(), std::size_t(ManyTables::kCount - 2));
}

TEST(ManyTables, StopAtTheFirstTableThatFailsInOrder)
{
    ManyTables many;
    // A cancelled prompt fails T020, before the damaged T030.
    QStringList asked;
    Session session;
    session.setPasswordPrompt(answering(asked, std::nullopt));
    session.addPassword(QStringLiteral("known"));
    try {
        readDatabase(session, many.db.path(), {OnTableFailure::Stop, {}, {}});
        FAIL() << "the cancelled prompt must stop the read";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().startsWith(tableName(20) + QStringLiteral(": the password prompt was cancelled")))
            << error.message().toStdString();
    }
    EXPECT_EQ(asked, QStringList{tableName(20)}) << "no table after the failing one is asked for";

    // Without any prompt, T020 cannot be opened at all.
    Session withoutPrompt;
    withoutPrompt.addPassword(QStringLiteral("known"));
    EXPECT_THROW(readDatabase(withoutPrompt, many.db.path(), {OnTableFailure::Stop, {}, {}}), PasswordRequired);
}
