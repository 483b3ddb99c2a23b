// The "Indexes" page driven as a user drives it.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/WindowFixture.h"

using IndexesPageTest = WindowFixture;

// Customer.DB and Vendors.DB both have an index of this name, but with different spelling and
// options. Each table must show its own definition, not that of the first match.
TEST_F(IndexesPageTest, IndexNameLeadsToEachTablesOwnIndex)
{
    open(shopTables());
    click("lbxIdxNames", "bycompany");
    EXPECT_EQ(entries("lbxTblsForIdxName"), QStringList({"Customer.DB", "Vendors.DB"}));

    click("lbxTblsForIdxName", "Customer.DB");
    EXPECT_EQ(entries("lbxIdxDefForTblForIdxName"),
              QStringList({"Name: ByCompany", "Fields:", "  Company", "Options:", "  [ixCaseInsensitive]"}));
    EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({"Company"}));
    // Fills the field block, so that finding it empty after the change of table means something.
    click("lbxFldsForTblForIdxName", "Company");
    EXPECT_EQ(entries("lbxFldDefForFldForTblForIdxName"),
              QStringList({"Name: Company", "DataType: ftString", "Size: 30", "Required: True", "FieldNo: 2"}));

    // Another table replaces the block and the field list and empties the field block.
    click("lbxTblsForIdxName", "Vendors.DB");
    EXPECT_EQ(entries("lbxIdxDefForTblForIdxName").first(), QStringLiteral("Name: BYCOMPANY"));
    EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({"Company"}));
    // Both tables list a field "Company", so the texts before and after are equal. The selection
    // must still go, since it belonged to Customer.DB's field.
    EXPECT_FALSE(selected("lbxFldsForTblForIdxName"));
    EXPECT_TRUE(entries("lbxFldDefForFldForTblForIdxName").isEmpty());
}

// The marker stands in for the name of a primary index and gathers the tables that have one.
// Log.DB is the one table of the four left out.
TEST_F(IndexesPageTest, PrimaryMarkerListsEveryKeyedTable)
{
    open(shopTables());
    click("lbxIdxNames", kPrimaryIndexMarker);
    EXPECT_EQ(entries("lbxTblsForIdxName"), QStringList({"Customer.DB", "Items.DB", "Vendors.DB"}));
    click("lbxTblsForIdxName", "Vendors.DB");
    EXPECT_EQ(entries("lbxIdxDefForTblForIdxName"),
              QStringList({"Name: <Primary Index>", "Fields:", "  VendorNo", "Options:", "  [ixPrimary,ixUnique]"}));
    EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({"VendorNo"}));
}

// The fields appear in the index's order and in the table's spelling, hence CUSTNO beside OrderNo.
TEST_F(IndexesPageTest, CompositeIndexListsItsFieldsInStoredCase)
{
    open(shopTables());
    click("lbxIdxNames", "bycustorder");
    click("lbxTblsForIdxName", "Items.DB");
    EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({"CUSTNO", "OrderNo"}));
    click("lbxFldsForTblForIdxName", "OrderNo");
    // The number is the field's place in the table, not in the index: OrderNo is second in the
    // index but has FieldNo 4.
    EXPECT_EQ(entries("lbxFldDefForFldForTblForIdxName").last(), QStringLiteral("FieldNo: 4"));
}

TEST_F(IndexesPageTest, AFieldEntryThatNamesNoFieldShowsNothing)
{
    open(shopTables());
    // A field whose stored name holds ";" splits into names the table lacks.
    click("lbxIdxNames", "odd;part");
    click("lbxTblsForIdxName", "Items.DB");
    // The list shows the split parts as they are, without checking them against the table.
    // Clicking one then looks up a field "Odd", finds none and must leave the box empty.
    EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({"Odd", "Part"}));
    click("lbxFldsForTblForIdxName", "Odd");
    EXPECT_TRUE(entries("lbxFldDefForFldForTblForIdxName").isEmpty());
}
