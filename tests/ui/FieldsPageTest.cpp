// The "Fields" page driven as a user drives it.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/WindowFixture.h"

#include <QRadioButton>
#include <QTest>

using FieldsPageTest = WindowFixture;

namespace {

// The full contents of the definition box for Customer.DB's primary index. Comparing the complete
// list, not just its first line, makes a block that was appended a second time fail as well.
const QStringList kCustomerPrimaryBlock = {"Name: <Primary Index>", "Fields:", "  CustNo",
                                           "Options:", "  [ixPrimary,ixUnique]"};

} // namespace

// Walks down the chain on one page: field name, table, then field definition and covering indexes,
// then index definition. The master list shows "custno" in lower case, while the definitions show
// each table's own spelling: CUSTNO in Items.DB, CustNo in Log.DB.
TEST_F(FieldsPageTest, FieldNameLeadsToItsTablesDefinitionAndCoveringIndexes)
{
    open(shopTables());
    click("lbxFldNames", "custno");
    EXPECT_EQ(entries("lbxTblsForFldName"), QStringList({"Customer.DB", "Items.DB", "Log.DB"}));
    // Filling the list must leave it unselected, because the boxes below it are filled only for a
    // table the user picks.
    EXPECT_FALSE(selected("lbxTblsForFldName"));

    click("lbxTblsForFldName", "Items.DB");
    EXPECT_EQ(entries("lbxFldDefForTblForFldName"),
              QStringList({"Name: CUSTNO", "DataType: ftInteger", "Size: 0", "Required: False", "FieldNo: 3"}));
    EXPECT_EQ(entries("lbxIdxsForTblForFldName"), QStringList({"ByCustOrder"}));

    click("lbxTblsForFldName", "Customer.DB");
    EXPECT_EQ(entries("lbxIdxsForTblForFldName"), QStringList({kPrimaryIndexMarker}));
    click("lbxIdxsForTblForFldName", kPrimaryIndexMarker);
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblForFldName"), kCustomerPrimaryBlock);
    // A click on the entry already selected runs the handler again, so the box has to be replaced
    // rather than added to.
    click("lbxIdxsForTblForFldName", kPrimaryIndexMarker);
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblForFldName"), kCustomerPrimaryBlock) << "shown once, not twice";

    // Customer.DB's index list and index block are still on show here. Log.DB has no index on the
    // field, so both must be emptied by the change of table, without a click on an index.
    click("lbxTblsForFldName", "Log.DB");
    EXPECT_EQ(entries("lbxFldDefForTblForFldName").first(), QStringLiteral("Name: CustNo"));
    EXPECT_TRUE(entries("lbxIdxsForTblForFldName").isEmpty());
    EXPECT_TRUE(entries("lbxIdxDefForIdxForTblForFldName").isEmpty());
}

// "no" is the end of both CUSTNO and OrderNo, the two fields of ByCustOrder. A substring search
// through an index's fields would therefore list ByCustOrder for Items.DB's field No; comparing
// whole names gives an empty list.
TEST_F(FieldsPageTest, IndexFieldsAreComparedAsWholeNames)
{
    open(shopTables());
    click("lbxFldNames", "orderno");
    click("lbxTblsForFldName", "Items.DB");
    EXPECT_EQ(entries("lbxIdxsForTblForFldName"), QStringList({"ByCustOrder"}));

    click("lbxFldNames", "no");
    // The definition of OrderNo was shown a moment ago. Choosing another field name must clear it
    // before any table is chosen.
    EXPECT_TRUE(entries("lbxFldDefForTblForFldName").isEmpty());
    click("lbxTblsForFldName", "Items.DB");
    EXPECT_EQ(entries("lbxFldDefForTblForFldName").first(), QStringLiteral("Name: No"));
    EXPECT_TRUE(entries("lbxIdxsForTblForFldName").isEmpty());

    click("lbxFldNames", "company");
    click("lbxTblsForFldName", "Vendors.DB");
    EXPECT_EQ(entries("lbxIdxsForTblForFldName"), QStringList({"BYCOMPANY"}));
    click("lbxIdxsForTblForFldName", "BYCOMPANY");
    // An index without options still gets its options line, written as an empty pair of brackets.
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblForFldName"),
              QStringList({"Name: BYCOMPANY", "Fields:", "  Company", "Options:", "  []"}));
}

// The second and third filters divide the full list between them: 1 name (logkey) and 11 names,
// together the 12 that the first filter shows.
TEST_F(FieldsPageTest, FilterReplacesTheMasterListAndEmptiesTheChain)
{
    open(shopTables());
    click("lbxFldNames", "custno");
    click("lbxTblsForFldName", "Customer.DB");
    // Selects down to the last level first, so that each of the four dependent lists has something
    // to lose when the filter changes.
    click("lbxIdxsForTblForFldName", kPrimaryIndexMarker);

    const auto buttons = window_->findChild<QWidget*>(QStringLiteral("rgFldNameFltr"))->findChildren<QRadioButton*>();
    buttons[1]->click();
    EXPECT_EQ(entries("lbxFldNames"), QStringList({"logkey"}));
    EXPECT_FALSE(selected("lbxFldNames"));
    for (const char* name : {"lbxTblsForFldName", "lbxFldDefForTblForFldName", "lbxIdxsForTblForFldName",
                             "lbxIdxDefForIdxForTblForFldName"})
        EXPECT_TRUE(entries(name).isEmpty()) << name;

    buttons[2]->click();
    EXPECT_EQ(entries("lbxFldNames").size(), 11);
    EXPECT_FALSE(entries("lbxFldNames").contains(QStringLiteral("logkey")));

    click("lbxFldNames", "zone");
    buttons[2]->click(); // already checked: nothing runs
    // The surviving selection is the proof that nothing ran: a filter that did run would have
    // replaced the list and dropped the selection, as the first filter click above did.
    EXPECT_EQ(selected("lbxFldNames"), QStringLiteral("zone"));
    EXPECT_EQ(entries("lbxTblsForFldName"), QStringList({"Vendors.DB"}));

    buttons[0]->click();
    EXPECT_EQ(entries("lbxFldNames").size(), 12);
}

TEST_F(FieldsPageTest, KeyboardSelectionRunsTheHandlerToo)
{
    open(shopTables());
    click("lbxFldNames", "address");
    // The key goes straight to the list box, with "address" as the current entry, so Down lands on
    // "company", the next name. The table list below must follow just as it does after a click.
    QTest::keyClick(list("lbxFldNames"), Qt::Key_Down);
    EXPECT_EQ(selected("lbxFldNames"), QStringLiteral("company"));
    EXPECT_EQ(entries("lbxTblsForFldName"), QStringList({"Customer.DB", "Vendors.DB"}));
}
