// The "Tables" page driven as a user drives it, with its "Sorted" menu.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

using TablesPageTest = WindowFixture;

namespace {

// Checks the lists of the "Tables" page by clicking entries and reading what the dependent lists
// then hold. A table fills the field list and the index list, and each of those fills its own
// definition box; the tests make sure that a change on one side leaves the other alone. "Sorted"
// is a mode of the field list that outlasts the choice of table, and chooseSorted() switches it
// and returns the check mark as it was before. One test goes on to the other two pages to compare
// tables whose names differ in case.
const QStringList kVendorFields = {"VendorNo", "Zone", "Company", "Address"};
const QStringList kVendorFieldsSorted = {"Address", "Company", "VendorNo", "Zone"};

} // namespace

TEST_F(TablesPageTest, TableShowsItsFieldsAndIndexesWithTheirBlocks)
{
    open(shopTables());
    click("lbxTblNames", "Items.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"ItemNo", "No", "CUSTNO", "OrderNo", "Odd;Part"}));
    EXPECT_EQ(entries("lbxIdxsForTblName"), QStringList({kPrimaryIndexMarker, "Odd;Part", "ByCustOrder"}));

    click("lbxIdxsForTblName", kPrimaryIndexMarker);
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").first(), QStringLiteral("Name: <Primary Index>"));
    click("lbxFldsForTblName", "OrderNo");
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: OrderNo"));
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").first(), QStringLiteral("Name: <Primary Index>"))
        << "the index side stays as it was";

    // Log.DB has no indexes, so its index list must come out empty. Both definition boxes were
    // filled by the clicks above and have to be cleared, or they would describe entries of
    // Items.DB.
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
    // Row 0 is VendorNo while Zone is selected, so a right click that selected its row would show
    // up in the next check.
    QTest::mouseClick(fields->viewport(), Qt::RightButton, {}, fields->visualItemRect(fields->item(0)).center());
    EXPECT_EQ(selected("lbxFldsForTblName"), QStringLiteral("Zone")) << "the right button selects nothing";

    EXPECT_FALSE(chooseSorted()) << "unchecked while in definition order";
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFieldsSorted);
    EXPECT_FALSE(selected("lbxFldsForTblName"));
    EXPECT_TRUE(entries("lbxFldDefForFldForTblName").isEmpty());
    EXPECT_EQ(selected("lbxIdxsForTblName"), kPrimaryIndexMarker);
    // The definition still has its five lines, so the index side was neither cleared nor filled
    // again with something shorter.
    EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").size(), 5);

    // In sorted order a field is found by its name, not its position.
    click("lbxFldsForTblName", "Company");
    // Company is row 1 in sorted order but row 2 in definition order. A lookup by position would
    // take definition row 1 and show Zone.
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: Company"));

    click("lbxTblNames", "Customer.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"Company", "CustNo", "Notes"}));
    // The index list keeps the primary index first, even though the field list beside it is now
    // sorted.
    EXPECT_EQ(entries("lbxIdxsForTblName"), QStringList({kPrimaryIndexMarker, "ByCompany"}));

    click("lbxTblNames", "Vendors.DB");
    EXPECT_TRUE(chooseSorted()) << "checked while sorted";
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFields);
    EXPECT_FALSE(selected("lbxFldsForTblName"));
    // A false result here shows that the switch back to definition order had also cleared the
    // check mark. This call turns sorting on again.
    EXPECT_FALSE(chooseSorted());
}

TEST_F(TablesPageTest, SortedWithoutATableOnlySwitchesTheMode)
{
    open(shopTables());
    // Three switches in all, returning false, true and false, leave sorting on. Vendors.DB, chosen
    // only afterwards, must therefore open with its fields sorted.
    EXPECT_FALSE(chooseSorted());
    EXPECT_TRUE(entries("lbxFldsForTblName").isEmpty());
    EXPECT_TRUE(chooseSorted());
    EXPECT_TRUE(entries("lbxFldsForTblName").isEmpty());
    EXPECT_FALSE(chooseSorted());
    click("lbxTblNames", "Vendors.DB");
    EXPECT_EQ(entries("lbxFldsForTblName"), kVendorFieldsSorted);
}

namespace {

// Two tables whose names differ only in letter case, with fields and keys of
// their own: neither may stand in for the other on any page.
std::vector<fixture::TableContents> genreTwins()
{
    using namespace fixture;
    TableContents upper = makeTable(QStringLiteral("GENRE.DB"),
                                    {{"GenreId", Type::Long, 4}, {"Title", Type::Alpha, 20}}, 1);
    // Both twins have a Title field, 20 long in one and 40 in the other, so a definition taken
    // from the wrong table is visible by its size.
    TableContents lower = makeTable(QStringLiteral("genre.db"), {{"Code", Type::Alpha, 4}, {"Title", Type::Alpha, 40}},
                                    1);
    // Only this twin has a second index, which makes the two index lists differ as well.
    lower.indexes = {{"ByTitle", {2}, 0, true}};
    return {upper, lower};
}

} // namespace

TEST_F(TablesPageTest, TablesWhoseNamesDifferOnlyInCaseEachShowTheirOwnDefinitions)
{
    open(genreTwins());
    // What each twin must show. titleSize and keyFields are compared with the third line of a
    // definition, and the two leading spaces in keyFields are the indent used there.
    const struct {
        QString table;
        QStringList fields;
        QStringList indexes;
        QString titleSize;
        QString keyFields;
    } twins[] = {
        {"GENRE.DB", {"GenreId", "Title"}, {kPrimaryIndexMarker}, "Size: 20", "  GenreId"},
        {"genre.db", {"Code", "Title"}, {kPrimaryIndexMarker, "ByTitle"}, "Size: 40", "  Code"},
    };
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.table.toStdString());
        // Tables page.
        click("lbxTblNames", twin.table);
        EXPECT_EQ(entries("lbxFldsForTblName"), twin.fields);
        EXPECT_EQ(entries("lbxIdxsForTblName"), twin.indexes);
        click("lbxFldsForTblName", QStringLiteral("Title"));
        // value(2) gives an empty string when the box has fewer than three lines, so a missing
        // definition fails the comparison instead of reading past the end.
        EXPECT_EQ(entries("lbxFldDefForFldForTblName").value(2), twin.titleSize);
        click("lbxIdxsForTblName", kPrimaryIndexMarker);
        EXPECT_EQ(entries("lbxIdxDefForIdxForTblName").value(2), twin.keyFields);
        // Fields page: both tables use "title"; each shows its own field.
        click("lbxFldNames", QStringLiteral("title"));
        // Every table in this database has a Title field, so the tables listed for it must equal
        // the full table list.
        EXPECT_EQ(entries("lbxTblsForFldName"), entries("lbxTblNames"));
        click("lbxTblsForFldName", twin.table);
        EXPECT_EQ(entries("lbxFldDefForTblForFldName").value(2), twin.titleSize);
        // Indexes page: each table's own key.
        click("lbxIdxNames", kPrimaryIndexMarker);
        click("lbxTblsForIdxName", twin.table);
        EXPECT_EQ(entries("lbxIdxDefForTblForIdxName").value(2), twin.keyFields);
        // The same key field stands without its indent in this list, so "  GenreId" is trimmed to
        // "GenreId" before comparing.
        EXPECT_EQ(entries("lbxFldsForTblForIdxName"), QStringList({twin.keyFields.trimmed()}));
        EXPECT_TRUE(pagesAgreeWithCatalogue());
    }
}

TEST_F(TablesPageTest, ShiftF10OpensTheMenuOnItsFirstItem)
{
    open(shopTables());
    click("lbxTblNames", "Vendors.DB");
    ListBox* fields = list("lbxFldsForTblName");
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("pumFldsForTblName"));
    auto* sorted = window_->findChild<QAction*>(QStringLiteral("mniSorted"));
    // Enter on the highlighted item switches to sorted order and back.
    for (const QStringList& after : {kVendorFieldsSorted, kVendorFields}) {
        fields->setFocus(Qt::TabFocusReason);
        // keyClick() has to return while the menu is still open for the checks below to work, so
        // the menu must not be opened by a call that blocks until it closes.
        QTest::keyClick(fields, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->activeAction(), sorted);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(entries("lbxFldsForTblName"), after);
        // The menu is used directly here and not through chooseSorted(), so the fixture's record
        // of the mode is switched by hand before the pages are compared with the catalogue.
        fieldsSorted_ = !fieldsSorted_;
        EXPECT_TRUE(pagesAgreeWithCatalogue());
    }
    // The mouse opens it with nothing highlighted, as menus open under the pointer.
    const QPoint point = entryPoint(fields, 0);
    // The event is built by hand because QTest::mouseClick() sends a press and a release but no
    // context menu event. The position is given both in viewport and in screen coordinates.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point, fields->viewport()->mapToGlobal(point));
    QApplication::sendEvent(fields->viewport(), &rightClick);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->activeAction(), nullptr);
    // An open popup would keep taking input after the test, so it is closed here.
    menu->close();
}
