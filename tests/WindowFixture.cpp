/*
 * Builds sample databases, opens the main window on them, plays the user's clicks and compares
 * what the window shows with an independently computed answer. Opening a folder builds a catalogue
 * of its own beside the window, and that catalogue is the reference for later comparisons. The
 * click helpers find controls by object name and bring their page to the front first. The
 * comparison follows the current selections from each master list downwards and works out what
 * each dependent list should hold. A window must be opened before the other fixture methods are
 * used, and the sort order must be switched through the fixture, which keeps its own record of it.
 */
#include "WindowFixture.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "engine/NameCollation.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace fixture;

// Small shop database whose names overlap on purpose: CustNo is spelt CUSTNO in Items.DB,
// ByCompany is BYCOMPANY in Vendors.DB, No is also the tail of OrderNo, and Odd;Part contains the
// character that separates the fields of an index. Log.DB has no key and no index, for the empty
// cases.
std::vector<Table> shopTables()
{
    Table customer = makeTable(QStringLiteral("Customer.DB"),
                               {{"CustNo", Type::Long, 4}, {"Company", Type::Alpha, 30}, {"Notes", Type::Memo, 20}}, 1);
    customer.indexes = {{"ByCompany", {2}, IndexBits::CaseInsensitive, true}};
    customer.validity = {{1, true, false}};
    customer.writeValidity = true;

    Table items = makeTable(QStringLiteral("Items.DB"),
                            {{"ItemNo", Type::Long, 4}, {"No", Type::Short, 2}, {"CUSTNO", Type::Long, 4},
                             {"OrderNo", Type::Long, 4}, {"Odd;Part", Type::Alpha, 6}},
                            1);
    // Numbers count from 1, so {3, 4} is CUSTNO;OrderNo. The unnamed index is on field 5,
    // Odd;Part.
    items.indexes = {{"ByCustOrder", {3, 4}, IndexBits::Unique, true}, {"", {5}, 0, true}};

    Table log = makeTable(QStringLiteral("Log.DB"),
                          {{"When", Type::Timestamp, 8}, {"CustNo", Type::Long, 4}, {"LogKey", Type::Long, 4}});

    Table vendors = makeTable(QStringLiteral("Vendors.DB"),
                              {{"VendorNo", Type::AutoInc, 4}, {"Zone", Type::Alpha, 2}, {"Company", Type::Alpha, 30},
                               {"Address", Type::Alpha, 30}},
                              1);
    vendors.indexes = {{"BYCOMPANY", {3}, 0, true}};
    return {customer, items, log, vendors};
}

// Extends the shop database with names that differ in letter case alone: between tables, between
// the fields of one table and between the indexes of several tables.
std::vector<Table> caseTwinTables()
{
    std::vector<Table> tables = shopTables();
    Table orders = makeTable(QStringLiteral("Orders.DB"),
                             {{"OrderNo", Type::Long, 4}, {"CustNo", Type::Long, 4}, {"Status", Type::Alpha, 10}}, 1);
    // The same index name comes back as BYCODE in Mixed.DB and ByCode in accents.DB, each time
    // over a different field, so one entry in the master list leads to three different
    // definitions.
    orders.indexes = {{"bycode", {2}, 0, true}};
    // The same table name in other letters, in the same folder.
    Table ordersTwin = makeTable(QStringLiteral("ORDERS.db"), {{"ORDERNO", Type::Short, 2}, {"Note", Type::Alpha, 20}});
    // Within one table too; and "\xC4nderung" (A umlaut) against "\xE4NDERUNG" (a umlaut).
    Table mixed = makeTable(QStringLiteral("Mixed.DB"),
                            {{"Code", Type::Alpha, 4}, {"CODE", Type::Short, 2}, {"code", Type::Long, 4},
                             {"\xC4nderung", Type::Alpha, 10}},
                            1);
    mixed.indexes = {{"BYCODE", {1}, IndexBits::CaseInsensitive, true}, {"", {4}, 0, true}};
    Table accents = makeTable(QStringLiteral("accents.DB"),
                              {{"\xE4NDERUNG", Type::Alpha, 5}, {"Id", Type::Long, 4}, {"STATUS", Type::Alpha, 3}}, 2);
    accents.indexes = {{"ByCode", {3}, 0, true}};
    tables.insert(tables.end(), {orders, ordersTwin, mixed, accents});
    return tables;
}

// Object names of the fifteen lists, master and dependent, for code that has to visit each of
// them. The vector is built once, on first use, and lives until the program ends, so the returned
// reference stays valid.
const std::vector<const char*>& allListNames()
{
    static const std::vector<const char*> names = {
        "lbxFldNames", "lbxTblsForFldName", "lbxFldDefForTblForFldName", "lbxIdxsForTblForFldName",
        "lbxIdxDefForIdxForTblForFldName", "lbxIdxNames", "lbxTblsForIdxName", "lbxIdxDefForTblForIdxName",
        "lbxFldsForTblForIdxName", "lbxFldDefForFldForTblForIdxName", "lbxTblNames", "lbxFldsForTblName",
        "lbxFldDefForFldForTblName", "lbxIdxsForTblName", "lbxIdxDefForIdxForTblName"};
    return names;
}

namespace {

// Looks for a modal widget on each turn of the event loop and queues itself again while turns
// remain. With 100 turns it looks at most 101 times, then records a failure. The check runs inside
// the dialog's own event loop, so it has to close the dialog for the blocked caller to continue.
void whenModalWithin(int turns, std::function<void(QWidget*)> check)
{
    QTimer::singleShot(0, [turns, check] {
        if (QWidget* modal = QApplication::activeModalWidget())
            check(modal);
        else if (turns > 0)
            whenModalWithin(turns - 1, check);
        else
            ADD_FAILURE() << "no dialog opened";
    });
}

} // namespace

// Call this before the action that opens the dialog, since that action does not return until the
// dialog is closed.
void whenModal(std::function<void(QWidget* modal)> check)
{
    // A few turns of the event loop, never a wait for time to pass.
    whenModalWithin(100, std::move(check));
}

void WindowFixture::open(const std::vector<Table>& tables)
{
    // Kept as a member so that the folder remains for as long as the window may read from it.
    db_ = std::make_unique<TestDatabase>(tables);
    openFolder(db_->path());
}

void WindowFixture::openFolder(const QString& path)
{
    TSession session;
    // Read through a session separate from the window's, so the reference does not depend on
    // anything the window has loaded.
    catalogue_ = buildCatalogue(session, path, {});
    window_ = std::make_unique<TfrmMain>(path, Settings{}, PasswordPrompt{});
    // Set after construction, so failures_ collects what goes wrong in handlers, while an
    // exception from the constructor goes straight to the test.
    window_->setFailureReport([this](const QString& message) { failures_ << message; });
    window_->show();
    // A failed ASSERT returns from this helper but does not stop the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

ListBox* WindowFixture::list(const char* name) const
{
    auto* found = window_->findChild<ListBox*>(QLatin1String(name));
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. A missing
    // list is recorded as a failure and null is returned, so callers need an existing name.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QTabWidget* WindowFixture::pages() const
{
    return window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"));
}

void WindowFixture::showPageOf(const QWidget* control)
{
    QTabWidget* tabs = pages();
    for (int page = 0; page < tabs->count(); ++page) {
        // Clicks the tab as a user would, and only when another page is in front, so a control on
        // the current page causes no extra click.
        if (tabs->widget(page)->isAncestorOf(control) && tabs->currentIndex() != page)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    }
    ASSERT_TRUE(tabs->currentWidget()->isAncestorOf(control));
}

void WindowFixture::click(const char* listName, const QString& text)
{
    ListBox* target = list(listName);
    showPageOf(target);
    const QList<QListWidgetItem*> items = target->findItems(text, Qt::MatchExactly);
    // Ends the helper before first() is called on an empty list. Where several entries have the
    // same text, the first one is clicked.
    ASSERT_FALSE(items.isEmpty()) << listName << ": no entry " << text.toStdString();
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, entryPoint(target, target->row(items.first())));
}

QPoint entryPoint(ListBox* list, int row)
{
    // Scrolling comes first because the rectangle depends on the scroll position; for a row out of
    // view its centre would lie outside the viewport and the click would miss. The point is in
    // viewport coordinates.
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

// Switches the sort mode through the context menu and returns the check mark as it was before the
// switch.
bool WindowFixture::chooseSorted()
{
    ListBox* fields = list("lbxFldsForTblName");
    showPageOf(fields);
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("pumFldsForTblName"));
    auto* sorted = window_->findChild<QAction*>(QStringLiteral("mniSorted"));
    // The event is built and sent directly to the viewport, so the menu is requested without
    // depending on how the platform turns a right click into a context menu request.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), fields->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fields->viewport(), &rightClick);
    EXPECT_TRUE(menu->isVisible());
    // Read while the menu is open and before trigger, which changes the mode.
    const bool checked = sorted->isChecked();
    sorted->trigger();
    // Triggering the action from code does not close the menu, so it is closed here; left open, it
    // would get in the way of later clicks.
    menu->close();
    // Mirrors the window's mode for pagesAgreeWithCatalogue. Switching the mode by another route
    // would leave this record wrong.
    fieldsSorted_ = !fieldsSorted_;
    return checked;
}

namespace {

// Gives an empty block when the table has no such field.
QStringList fieldBlock(const TTable& table, const QString& fieldName)
{
    QStringList lines;
    if (const TFieldDef* field = findFieldDef(table.FieldDefs(), fieldName))
        FieldDefLines(*field, lines);
    return lines;
}

const TIndexDef* listedIndex(const TTable& table, const QString& listedName)
{
    // The listed name is translated first, because the primary index is listed as a marker while
    // its own name is empty.
    return findIndexDef(table.IndexDefs(), indexLookupName(listedName));
}

// Null is allowed and gives an empty block, so the result of a failed lookup can be passed
// straight in.
QStringList indexBlock(const TIndexDef* index)
{
    QStringList lines;
    if (index)
        IndexDefLines(*index, lines);
    return lines;
}

// Whole names of the index's field list, compared with letter case ignored.
bool indexCovers(const TIndexDef& index, const QString& fieldName)
{
    const QStringList fields = SplitIndexFields(index.Fields);
    return std::any_of(fields.begin(), fields.end(), [&](const QString& field) {
        // Whole names are compared, so No does not match the OrderNo in CUSTNO;OrderNo, as a
        // search within the text would. Both sides are put in small letters, so custno from the
        // master list matches CUSTNO.
        return sameName(lowerAscii(field), lowerAscii(fieldName));
    });
}

} // namespace

::testing::AssertionResult WindowFixture::pagesAgreeWithCatalogue() const
{
    // Starts empty, and an entry is made when a name is first asked for. A list that nothing below
    // fills is therefore expected to be empty, which is right for lists that hang on a missing
    // selection.
    std::map<QString, QStringList> expected;
    // The reference return type matters: a copy would lose what the callers append.
    const auto want = [&](const char* name) -> QStringList& { return expected[QLatin1String(name)]; };
    const TableList& tables = catalogue_.FTables;

    // Fields page.
    const auto* filter = window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"))->findChild<QButtonGroup*>();
    // checkedId is -1 while no button is checked, which falls through to the full list just as the
    // first button does.
    const int filterItem = filter->checkedId();
    want("lbxFldNames") = filterItem == 1   ? catalogue_.FKeyFldNames.names()
                          : filterItem == 2 ? catalogue_.FOtherFldNames.names()
                                            : catalogue_.FAllFldNames.names();
    // From here each level is worked out only if something is selected in the level above it.
    if (const auto fieldName = selected("lbxFldNames")) {
        for (const TTable& table : tables.tables()) {
            if (findFieldDef(table.FieldDefs(), *fieldName))
                want("lbxTblsForFldName") << table.TableName;
        }
        if (const auto tableName = selected("lbxTblsForFldName")) {
            if (const TTable* table = tables.find(*tableName)) {
                want("lbxFldDefForTblForFldName") = fieldBlock(*table, *fieldName);
                for (const TIndexDef& index : table->IndexDefs()) {
                    if (indexCovers(index, *fieldName))
                        want("lbxIdxsForTblForFldName") << indexListName(index);
                }
                if (const auto indexName = selected("lbxIdxsForTblForFldName"))
                    want("lbxIdxDefForIdxForTblForFldName") = indexBlock(listedIndex(*table, *indexName));
            }
        }
    }

    // Indexes page.
    want("lbxIdxNames") = catalogue_.FIdxNames.names();
    if (const auto indexName = selected("lbxIdxNames")) {
        for (const TTable& table : tables.tables()) {
            if (listedIndex(table, *indexName))
                want("lbxTblsForIdxName") << table.TableName;
        }
        const auto tableName = selected("lbxTblsForIdxName");
        // Null if no table is selected or the name is not found; the next condition carries that
        // null on, so the three dependent lists stay expected empty.
        const TTable* table = tableName ? tables.find(*tableName) : nullptr;
        if (const TIndexDef* index = table ? listedIndex(*table, *indexName) : nullptr) {
            want("lbxIdxDefForTblForIdxName") = indexBlock(index);
            want("lbxFldsForTblForIdxName") = SplitIndexFields(index->Fields);
            if (const auto fieldName = selected("lbxFldsForTblForIdxName"))
                want("lbxFldDefForFldForTblForIdxName") = fieldBlock(*table, *fieldName);
        }
    }

    // Tables page.
    want("lbxTblNames") = tables.names();
    if (const auto tableName = selected("lbxTblNames")) {
        if (const TTable* table = tables.find(*tableName)) {
            // This reference stays valid while want adds further entries below, because inserting
            // into a std::map does not move existing ones.
            QStringList& fields = want("lbxFldsForTblName");
            for (const TFieldDef& field : table->FieldDefs())
                fields << field.Name;
            if (fieldsSorted_) {
                // A stable sort keeps names that compare as equal in definition order.
                std::stable_sort(fields.begin(), fields.end(),
                                 [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
            }
            for (const TIndexDef& index : table->IndexDefs())
                want("lbxIdxsForTblName") << indexListName(index);
            if (const auto fieldName = selected("lbxFldsForTblName"))
                want("lbxFldDefForFldForTblName") = fieldBlock(*table, *fieldName);
            if (const auto indexName = selected("lbxIdxsForTblName"))
                want("lbxIdxDefForIdxForTblName") = indexBlock(listedIndex(*table, *indexName));
        }
    }

    // Differences are collected instead of stopping at the first, so one failure message describes
    // the whole window.
    QStringList faults;
    for (const char* name : allListNames()) {
        const QStringList shown = entries(name);
        const QStringList& wanted = expected[QLatin1String(name)];
        if (shown != wanted) {
            faults << QStringLiteral("%1 shows [%2], the catalogue says [%3]")
                          .arg(QLatin1String(name), shown.join(QLatin1String(" | ")),
                               wanted.join(QLatin1String(" | ")));
        }
    }
    // The contents alone cannot show the mode when the list is empty or already in name order, so
    // the list's own flag is compared as well.
    if (list("lbxFldsForTblName")->isSorted() != fieldsSorted_)
        faults << QStringLiteral("lbxFldsForTblName is not in the order the user chose");
    // A handler's exception is caught and reported by the window, so without this check it could
    // pass unnoticed when the lists happen to be right.
    if (!failures_.isEmpty())
        faults << QStringLiteral("a handler failed: ") + failures_.join(QLatin1String("; "));
    // An override cursor still set at this point means that some handler did not restore it.
    if (QApplication::overrideCursor())
        faults << QStringLiteral("the busy cursor is still on");
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(QLatin1Char('\n')).toStdString();
}
