// The "Tables" page driven as a user drives it, with its "Sorted" menu.
#include "WindowFixture.h"

#include "catalogue/DefinitionTexts.h"

#include <QTest>

using TablesPageTest = WindowFixture;

namespace {

// Fields of Vendors.DB in definition order and in name order. The two differ at every position, so
// one order cannot be mistaken for the other.
const QStringList kVendorFields = {"VendorNo", "Zone", "Company", "Address"};
const QStringList kVendorFieldsSorted = {"Address", "Company", "VendorNo", "Zone"};

} // namespace

TEST_F(TablesPageTest, TableShowsItsFieldsAndIndexesWithTheirBlocks)
{
    open(shopTables());
    click("lbxTblNames", "Items.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"ItemNo", "No", "CUSTNO", "OrderNo", "Odd;Part"}));
    // The unnamed index on field 5 is listed under its field's name and comes before ByCustOrder,
    // although it is defined after it.
    EXPECT_EQ(entries("lbxIdxsForTblName"), QStringList({kPrimaryIndexMarker, "Odd;Part", "ByCustOrder"}));

    click("lbxIdxsForTblName", kPrimaryIndexMarker);
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").first(), QStringLiteral("Name: <Primary Index>"));
    click("lbxFldsForTblName", "OrderNo");
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: OrderNo"));
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").first(), QStringLiteral("Name: <Primary Index>"))
        << "the index side stays as it was";

    // Log.DB has neither a key nor another index, so its index list is empty. Changing the table
    // must also clear both definition lists, which would otherwise still describe Items.DB.
    click("lbxTblNames", "Log.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"When", "CustNo", "LogKey"}));
    EXPECT_TRUE(entries("lbxIdxsForTblName").isEmpty());
    EXPECT_TRUE(entries("lbxFldDefForFldForTblName").isEmpty());
    EXPECT_TRUE(entries("lbxIdxDefForIdxForTblName").isEmpty());
}

TEST_F(TablesPageTest, SortedResetsTheFieldSideOnlyAndSurvivesATableChange)
{
    open(shopTables());
    click("lbxTblNames", "Vendors.DB");
    click("lbxFldsForTblName", "Zone");
    click("lbxIdxsForTblName", kPrimaryIndexMarker);
    ListBox* fields = list("lbxFldsForTblName");
    // Clicks the first row, VendorNo, while Zone is selected, so a right click that moved the
    // selection would be noticed.
    QTest::mouseClick(fields->viewport(), Qt::RightButton, {}, fields->visualItemRect(fields->item(0)).center());
    EXPECT_EQ(selected("lbxFldsForTblName"), QStringLiteral("Zone")) << "the right button selects nothing";

    // chooseSorted returns the check mark as it was before the switch, so false here means that
    // this call turns sorting on.
    EXPECT_FALSE(chooseSorted()) << "unchecked while in definition order";
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFieldsSorted);
    EXPECT_FALSE(selected("lbxFldsForTblName"));
    EXPECT_TRUE(entries("lbxFldDefForFldForTblName").isEmpty());
    EXPECT_EQ(selected("lbxIdxsForTblName"), kPrimaryIndexMarker);
    // The index selection and its five-line definition must survive, since sorting concerns the
    // fields alone.
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").size(), 5);

    // In sorted order a field is found by its name, not its position.
    click("lbxFldsForTblName", "Company");
    // Company is at position 1 in sorted order, where definition order has Zone; a lookup by
    // position would show the wrong field.
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: Company"));

    click("lbxTblNames", "Customer.DB");
    // Definition order would be CustNo, Company, Notes, so this shows that the mode carried over
    // to another table.
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"Company", "CustNo", "Notes"}));
    EXPECT_EQ(entries("lbxIdxsForTblName"), QStringList({kPrimaryIndexMarker, "ByCompany"}));

    click("lbxTblNames", "Vendors.DB");
    EXPECT_TRUE(chooseSorted()) << "checked while sorted";
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFields);
    EXPECT_FALSE(selected("lbxFldsForTblName"));
    EXPECT_FALSE(chooseSorted());
}

// The mode is kept by the page even with no table to apply it to. Three switches leave it on, so
// the first table chosen afterwards appears sorted.
TEST_F(TablesPageTest, SortedWithoutATableOnlySwitchesTheMode)
{
    open(shopTables());
    EXPECT_FALSE(chooseSorted());
    EXPECT_TRUE(entries("lbxFldsForTblName").isEmpty());
    EXPECT_TRUE(chooseSorted());
    EXPECT_TRUE(entries("lbxFldsForTblName").isEmpty());
    EXPECT_FALSE(chooseSorted());
    click("lbxTblNames", "Vendors.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFieldsSorted);
}
