// Building the catalogue: the table list and the four sorted name lists.
#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "engine/EngineError.h"
#include "tests/support/TestDatabase.h"
#include "ui/Catalogue.h"

#include <gtest/gtest.h>

using namespace fixture;

TEST(Catalogue, HiddenTablesAreDroppedBeforeAnythingOfTheirsIsRead)
{
    TestDatabase db({makeTable(QStringLiteral("b.DB"), {{"A", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("A.db"), {{"A", Type::Alpha, 1}})});
    // One hidden file is no table and the other is empty, so reading either would be an error.
    // That the catalogue is built at all shows that names starting with ~ or ` are dropped by name
    // alone.
    db.writeFile(QStringLiteral("~broken.DB"), "not a table");
    db.writeFile(QStringLiteral("`broken.DB"), "");
    TableContents locked = makeTable(QStringLiteral("~locked.DB"), {{"A", Type::Alpha, 1}});
    // The session is given no password, so opening this table would fail as well.
    locked.password = "never";
    db.add(locked);

    Session session;
    const Catalogue catalogue = buildCatalogue(session, db.path());
    EXPECT_EQ(catalogue.FTables.names(), QStringList({"A.db", "b.DB"}));
    // The lookup ignores case but gives back the spelling of the file: B.db finds b.DB.
    ASSERT_NE(catalogue.FTables.find(QStringLiteral("B.db")), nullptr);
    EXPECT_EQ(catalogue.FTables.find(QStringLiteral("B.db"))->name, QStringLiteral("b.DB"));
}

TEST(Catalogue, FieldNamesAreLowerCasedSortedAndClassified)
{
    // The bytes C4 and E4 are Ä and ä in the tables' character set. Twelve fields give ten names,
    // since CustNo and CUSTNO fall together, and so do the two spellings of Ärger.
    TestDatabase db({makeTable(QStringLiteral("One.DB"),
                               {{"CustNo", Type::Long, 4},
                                {"\xc4rger", Type::Alpha, 5},
                                {"ID", Type::Long, 4},
                                {"Keyboard", Type::Alpha, 5},
                                {"k", Type::Alpha, 1},
                                {"IdxIndex", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Two.DB"),
                               {{"CUSTNO", Type::Long, 4},
                                {"\xe4rger", Type::Alpha, 5},
                                {"Key", Type::Long, 4},
                                {"PartKEY", Type::Long, 4},
                                {"index", Type::Long, 4},
                                {"VendorId", Type::Long, 4}})});
    Session session;
    const Catalogue catalogue = buildCatalogue(session, db.path());

    // Non-ASCII letters keep their case; the comparison still finds them equal,
    // so the spelling met first stays.
    EXPECT_EQ(catalogue.FAllFldNames.names(),
              QStringList({QString::fromUtf8("Ärger"), "custno", "id", "idxindex", "index", "k", "key", "keyboard",
                           "partkey", "vendorid"}));
    // What counts is the end of the name: id, index or key. So partkey and vendorid are in, while
    // keyboard, which only begins with key, is not. The six names here and the four below add up
    // to the ten above, each in one list only.
    EXPECT_EQ(catalogue.FKeyFldNames.names(), QStringList({"id", "idxindex", "index", "key", "partkey", "vendorid"}));
    EXPECT_EQ(catalogue.FOtherFldNames.names(), QStringList({QString::fromUtf8("Ärger"), "custno", "k", "keyboard"}));
}

TEST(Catalogue, IndexNamesListThePrimaryMarkerOnce)
{
    TableContents customers = makeTable(QStringLiteral("Customers.DB"),
                                        {{"CustNo", Type::Long, 4}, {"Name", Type::Alpha, 9}}, 1);
    customers.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
    TableContents orders = makeTable(QStringLiteral("Orders.DB"),
                                     {{"OrderNo", Type::Long, 4}, {"Name", Type::Alpha, 9}}, 1);
    // ByName and BYNAME become one entry, byname. The second index has no name and is listed by
    // its field instead: field 2 is Name, which gives name.
    orders.indexes = {{"BYNAME", {2}, 0, true}, {"", {2}, 0, true}};
    TableContents log = makeTable(QStringLiteral("Log.DB"), {{"Line", Type::Alpha, 9}});
    TestDatabase db({customers, orders, log});
    Session session;
    const Catalogue catalogue = buildCatalogue(session, db.path());
    // Two tables have a primary index, yet the marker stands once. Log.DB has no index and adds
    // nothing here, but it is still in the table list.
    EXPECT_EQ(catalogue.FIdxNames.names(), QStringList({kPrimaryIndexMarker, "byname", "name"}));
    EXPECT_NE(catalogue.FTables.find(QStringLiteral("log.db")), nullptr);
}

TEST(Catalogue, PasswordsFromTheSettingsOpenProtectedTables)
{
    TableContents locked = makeTable(QStringLiteral("Locked.DB"), {{"A", Type::Alpha, 1}});
    locked.password = "5678";
    TestDatabase db({locked});
    Session session;
    session.addPassword(QStringLiteral("1234"));
    // A table that cannot be opened ends the whole build with an exception; it is not left out
    // silently.
    EXPECT_THROW(buildCatalogue(session, db.path()), EngineError);
    Session withPasswords;
    // The wrong password comes first, so a failed attempt must not keep the next one from being
    // tried.
    withPasswords.addPassword(QStringLiteral("1234"));
    withPasswords.addPassword(QStringLiteral("5678"));
    EXPECT_EQ(buildCatalogue(withPasswords, db.path()).FTables.names(), QStringList({"Locked.DB"}));
}

TEST(NameRules, LowerCasingTouchesAsciiLettersOnly)
{
    // Ä and Ñ stay as they are, while B, C and Z are lowered; digits and punctuation pass through.
    EXPECT_EQ(lowerAscii(QString::fromUtf8("ÄBC-xyZ_Ñ1")), QString::fromUtf8("Äbc-xyz_Ñ1"));
    EXPECT_TRUE(isKeyLikeName(QStringLiteral("id")));
    EXPECT_TRUE(isKeyLikeName(QStringLiteral("keyid")));
    EXPECT_FALSE(isKeyLikeName(QStringLiteral("i")));
    // It begins with id but does not end with it.
    EXPECT_FALSE(isKeyLikeName(QStringLiteral("idea")));
}
