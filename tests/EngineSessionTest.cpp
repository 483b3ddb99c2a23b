// The session: listing tables, resolving database names, passwords.
#include "TestDatabase.h"

#include "engine/EngineError.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// A keyed table with one field, so a successful read can be recognised by a field count of 1.
Table protectedTable(const QByteArray& password)
{
    Table table = makeTable(QStringLiteral("Secret.DB"), {{"Id", Type::Long, 4}}, 1);
    table.password = password;
    return table;
}

} // namespace

// The expected order is not byte order: there "~tmp.DB" would come last, since the tilde follows
// the letters, and "beta.db" would follow "Gamma.Db" because small letters follow capitals.
TEST(EngineSession, ListsTablesOfAnyExtensionCaseInNameOrder)
{
    TestDatabase db({makeTable(QStringLiteral("beta.db"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Alpha.DB"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("~tmp.DB"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Gamma.Db"), {{"A", Type::Alpha, 1}})});
    db.writeFile(QStringLiteral("notes.txt"), "x");
    // A companion of a listed table must not show up as a second table.
    db.writeFile(QStringLiteral("Alpha.PX"), "x");
    TSession session;
    EXPECT_EQ(session.GetTableNames(db.path()), QStringList({"~tmp.DB", "Alpha.DB", "beta.db", "Gamma.Db"}));
}

TEST(EngineSession, AliasNamesADirectoryAndUnknownNamesFailWithAdvice)
{
    TestDatabase db({makeTable(QStringLiteral("One.DB"), {{"A", Type::Alpha, 1}})});
    Settings settings;
    settings.aliases.insert(QStringLiteral("Shop"), db.path());
    settings.sourceFile = QStringLiteral("/home/u/.config/Tessarune/Tessarune.conf");
    TSession session(settings);
    // The alias was stored as "Shop", so finding it as "SHOP" shows that letter case does not
    // count in alias names.
    EXPECT_EQ(session.GetTableNames(QStringLiteral("SHOP")), QStringList({"One.DB"}));

    try {
        session.GetTableNames(QStringLiteral("UserData"));
        FAIL() << "an unknown alias must fail";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"UserData\" is not a known alias")));
        // The message must name the settings source, which tells the user where an alias would be
        // defined.
        EXPECT_TRUE(error.message().contains(settings.sourceFile));
    }
    try {
        // A name that is a path gets the directory message instead of the alias one.
        session.GetTableNames(db.path() + QStringLiteral("/missing"));
        FAIL() << "a missing directory must fail";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("does not exist")));
    }
}

TEST(EngineSession, ProtectedTableOpensOnlyWithItsPassword)
{
    TestDatabase db({protectedTable("sesame")});
    {
        TSession session;
        session.AddPassword(QStringLiteral("wrong"));
        session.AddPassword(QString());
        // Expects the specific exception type, so a read that fails for some other reason does not
        // pass. Neither the wrong password nor the null one may open the table.
        EXPECT_THROW(readTable(session, db.path(), QStringLiteral("Secret.DB")), PasswordRequired);
    }
    {
        TSession session;
        session.AddPassword(QStringLiteral("sesame"));
        EXPECT_EQ(readTable(session, db.path(), QStringLiteral("Secret.DB")).FieldDefs().size(), 1u);
    }
}

TEST(EngineSession, PromptIsAskedUntilThePasswordFitsOrIsCancelled)
{
    TestDatabase db({protectedTable("sesame")});
    QStringList asked;
    QStringList answers = {"wrong", "sesame"};
    TSession session;
    // The prompt refers to asked and answers by reference. Both are declared before the session,
    // so they outlive it.
    session.setPasswordPrompt([&](const QString& table, bool) -> std::optional<QString> {
        asked << table;
        // Hands out "wrong", then "sesame". The list is empty after that, and takeFirst needs a
        // non-empty list, so the prompt must not be called a third time.
        return answers.takeFirst();
    });
    EXPECT_EQ(readTable(session, db.path(), QStringLiteral("Secret.DB")).FieldDefs().size(), 1u);
    // Two entries: one for the refused answer and one for the answer that fits.
    EXPECT_EQ(asked, QStringList({"Secret.DB", "Secret.DB"}));

    // A separate session, so the password answered above cannot open the table here.
    TSession cancelling;
    cancelling.setPasswordPrompt([](const QString&, bool) { return std::nullopt; });
    try {
        readTable(cancelling, db.path(), QStringLiteral("Secret.DB"));
        FAIL() << "a cancelled prompt must fail the read";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Secret.DB: ")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("cancelled")));
        // The table's real password must not leak into the message.
        EXPECT_FALSE(error.message().contains(QStringLiteral("sesame")));
    }
}
