// The session: listing tables, resolving database names, passwords.
#include "engine/EngineError.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Writes small databases to disk and reads them through a Session, checking which names it lists,
// what an alias leads to, which passwords open a table and which companion files a table is given.
// Passwords and the prompt belong to the session, so each check that depends on them starts a
// fresh one. Failures are recognised by exception type or by parts of the message, which leaves
// the rest of the wording free. Both password tests read the same one-field table, so a field
// count of one marks a successful read.
TableContents protectedTable(const QByteArray& password)
{
    TableContents table = makeTable(QStringLiteral("Secret.DB"), {{"Id", Type::Long, 4}}, 1);
    table.password = password;
    return table;
}

} // namespace

TEST(EngineSession, ListsTablesOfAnyExtensionCaseInNameOrder)
{
    TestDatabase db({makeTable(QStringLiteral("beta.db"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Alpha.DB"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("~tmp.DB"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Gamma.Db"), {{"A", Type::Alpha, 1}})});
    db.writeFile(QStringLiteral("notes.txt"), "x");
    // Shares its base name with a table, yet must not be listed.
    db.writeFile(QStringLiteral("Alpha.PX"), "x");
    Session session;
    // Byte order would give Alpha, Gamma, beta, ~tmp. The expected order ignores case and puts the
    // tilde before the letters.
    EXPECT_EQ(session.tableNames(db.path()), QStringList({"~tmp.DB", "Alpha.DB", "beta.db", "Gamma.Db"}));
}

TEST(EngineSession, AliasNamesADirectoryAndUnknownNamesFailWithAdvice)
{
    TestDatabase db({makeTable(QStringLiteral("One.DB"), {{"A", Type::Alpha, 1}})});
    Settings settings;
    settings.aliases.insert(QStringLiteral("Shop"), db.path());
    settings.sourceFile = QStringLiteral("/home/u/.config/Tessarune/Tessarune.conf");
    Session session(settings);
    // The alias was stored as "Shop", so the lookup has to ignore case.
    EXPECT_EQ(session.tableNames(QStringLiteral("SHOP")), QStringList({"One.DB"}));

    try {
        session.tableNames(QStringLiteral("UserData"));
        // FAIL returns from the test, so a missing exception also skips the checks that follow.
        FAIL() << "an unknown alias must fail";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"UserData\" is not a known alias")));
        EXPECT_TRUE(error.message().contains(settings.sourceFile));
    }
    try {
        session.tableNames(db.path() + QStringLiteral("/missing"));
        FAIL() << "a missing directory must fail";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("does not exist")));
    }
}

TEST(EngineSession, ProtectedTableOpensOnlyWithItsPassword)
{
    TestDatabase db({protectedTable("sesame")});
    {
        Session session;
        session.addPassword(QStringLiteral("wrong"));
        session.addPassword(QString());
        // Neither the wrong password nor the null one fits and no prompt is set, so the read ends
        // in PasswordRequired.
        EXPECT_THROW(readTable(session, db.path(), QStringLiteral("Secret.DB")), PasswordRequired);
    }
    {
        Session session;
        session.addPassword(QStringLiteral("sesame"));
        EXPECT_EQ(readTable(session, db.path(), QStringLiteral("Secret.DB")).fields.size(), 1u);
    }
}

TEST(EngineSession, PromptIsAskedUntilThePasswordFitsOrIsCancelled)
{
    TestDatabase db({protectedTable("sesame")});
    QStringList asked;
    std::vector<bool> retries;
    // An empty answer gives no password, so the next prompt does not call it wrong.
    QStringList answers = {"", "wrong", "", "sesame"};
    Session session;
    // The lambda holds references to the three lists, which are declared before the session and so
    // outlive it.
    session.setPasswordPrompt([&](const QString& table, bool retry) -> std::optional<QString> {
        asked << table;
        retries.push_back(retry);
        // takeFirst needs a list that is not empty: a fifth prompt would have no answer left.
        return answers.takeFirst();
    });
    EXPECT_EQ(readTable(session, db.path(), QStringLiteral("Secret.DB")).fields.size(), 1u);
    EXPECT_EQ(asked, QStringList({"Secret.DB", "Secret.DB", "Secret.DB", "Secret.DB"}));
    // The flag looks back one answer: nothing before the first prompt, "" before the second,
    // "wrong" before the third, "" before the fourth. Only the third is a retry.
    EXPECT_EQ(retries, std::vector<bool>({false, false, true, false}));

    Session cancelling;
    // A missing value cancels, unlike the empty string above, which leads to another prompt.
    cancelling.setPasswordPrompt([](const QString&, bool) { return std::nullopt; });
    try {
        readTable(cancelling, db.path(), QStringLiteral("Secret.DB"));
        FAIL() << "a cancelled prompt must fail the read";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Secret.DB: ")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("cancelled")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("sesame")));
    }
}

TEST(EngineSession, CompanionsBelongToTheTableOfTheSameNameBeforeOneThatDiffersInCase)
{
    TableContents upper = makeTable(QStringLiteral("T.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    // Fields count from one: an unnamed index on field 2 goes into a file ending in X02.
    upper.indexes = {{"", {2}, 0, true}};
    TableContents lower = makeTable(QStringLiteral("t.db"), {{"Code", Type::Alpha, 8}, {"When", Type::Date, 4}}, 1);
    lower.indexes = {{"", {2}, 0, true}};
    TableContents kart = makeTable(QStringLiteral("Kart.db"), {{"No", Type::Long, 4}, {"Sum", Type::Money, 8}}, 1);
    kart.indexes = {{"", {2}, 0, true}};
    TableContents apples = makeTable(QStringLiteral("Äpfel.db"), {{"Nr", Type::Long, 4}, {"Sorte", Type::Alpha, 20}},
                                     1);
    apples.indexes = {{"", {2}, 0, true}};
    TestDatabase db({upper, lower, kart, apples});
    // Both files must exist side by side, or there would be no choice between them to test.
    ASSERT_TRUE(QFile::exists(db.path() + QStringLiteral("/T.X02")));
    ASSERT_TRUE(QFile::exists(db.path() + QStringLiteral("/t.X02")));
    // A companion whose name matches its table only ignoring case.
    ASSERT_TRUE(QFile::rename(db.path() + QStringLiteral("/Kart.X02"), db.path() + QStringLiteral("/KART.x02")));
    // The case differs in a letter outside ASCII too, so folding A to Z alone would lose this
    // index.
    ASSERT_TRUE(QFile::rename(db.path() + QStringLiteral("/Äpfel.X02"), db.path() + QStringLiteral("/äPFEL.x02")));

    const std::pair<const char*, const char*> indexedFields[] = {
        {"T.DB", "Name"}, {"t.db", "When"}, {"Kart.db", "Sum"}, {"Äpfel.db", "Sorte"}};
    Session session;
    for (const auto& [tableName, field] : indexedFields) {
        const Table table = readTable(session, db.path(), QString::fromUtf8(tableName));
        // Asserted before the access below, so that a companion not found is reported with its
        // table's name.
        ASSERT_EQ(table.indexes.size(), 2u) << tableName;
        EXPECT_EQ(table.indexes.at(1).Fields, QLatin1String(field)) << tableName;
    }
}
