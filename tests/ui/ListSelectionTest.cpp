// How a list box turns the user's mouse and key actions into selections and
// handler runs: one run for each selection the user makes, announced when it
// ends; none for what code does; no way to leave a list without a selection.
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

using Action = std::function<void(ListBox*)>;

// An item view receives mouse events through its viewport, so clicks and their coordinates go
// there. Key events go to the list box itself.
QWidget* surface(ListBox* list)
{
    return list->viewport();
}

// Scrolls the row into view first, so the point is good for an event sent right away. Drags use
// centre() instead, which does not scroll.
QPoint at(ListBox* list, int row)
{
    return entryPoint(list, row);
}

// A point of the list below its last entry.
QPoint emptyArea(ListBox* list)
{
    // Five pixels above the bottom edge. The check fails the test if the entries ever reach that
    // far down, because the click would then hit an entry and test something else.
    const QPoint point(20, surface(list)->height() - 5);
    EXPECT_FALSE(list->indexAt(point).isValid());
    return point;
}

// The helpers only describe an action: the returned function captures its arguments by value and
// works out positions when it runs, because the list exists only once the window is open.
Action clickAt(int row, Qt::KeyboardModifiers modifiers = {})
{
    return [=](ListBox* list) { QTest::mouseClick(surface(list), Qt::LeftButton, modifiers, at(list, row)); };
}

Action clickWith(Qt::MouseButton button, int row)
{
    return [=](ListBox* list) { QTest::mouseClick(surface(list), button, {}, at(list, row)); };
}

// Hits no entry, so it must neither select, deselect nor run the handler.
Action clickEmptyArea()
{
    return [](ListBox* list) { QTest::mouseClick(surface(list), Qt::LeftButton, {}, emptyArea(list)); };
}

// The events of a double-click as the window system sends them.
Action doubleClickAt(int row)
{
    return [=](ListBox* list) {
        // One point serves all four events, so they hit the same place. The sequence contains two
        // releases, yet the cases expect a single handler run.
        const QPoint point = at(list, row);
        QTest::mousePress(surface(list), Qt::LeftButton, {}, point);
        QTest::mouseRelease(surface(list), Qt::LeftButton, {}, point);
        QTest::mouseDClick(surface(list), Qt::LeftButton, {}, point);
        QTest::mouseRelease(surface(list), Qt::LeftButton, {}, point);
    };
}

// Press at the first point, move through the others with the button held,
// release at the last.
Action drag(std::function<std::vector<QPoint>(ListBox*)> path)
{
    // The path is evaluated before the press, so all points refer to the same scroll position. It
    // must return at least one point, since the first and last are used unconditionally.
    return [=](ListBox* list) {
        const std::vector<QPoint> points = path(list);
        QTest::mousePress(surface(list), Qt::LeftButton, {}, points.front());
        // Starts at 1 because the press already took place at point 0.
        for (std::size_t i = 1; i < points.size(); ++i)
            QTest::mouseMove(surface(list), points[i]);
        QTest::mouseRelease(surface(list), Qt::LeftButton, {}, points.back());
    };
}

QPoint centre(ListBox* list, int row)
{
    // Leaves the scroll position alone, so points computed one after another stay valid together.
    // The row must exist and already be visible for the point to hit it.
    return list->visualItemRect(list->item(row)).center();
}

// Turns row numbers into a drag path: rows({1, 2, 1}) presses on row 1, moves to row 2 and back,
// and releases on row 1.
std::function<std::vector<QPoint>(ListBox*)> rows(std::vector<int> path)
{
    return [=](ListBox* list) {
        std::vector<QPoint> points;
        for (int row : path)
            points.push_back(centre(list, row));
        return points;
    };
}

// Leaves the button held down, which is the state in which the selection has moved but its handler
// has not yet run.
Action pressOnly(int row)
{
    return [=](ListBox* list) { QTest::mousePress(surface(list), Qt::LeftButton, {}, at(list, row)); };
}

// Tab into the list, then the key.
Action key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return [=](ListBox* list) {
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, key, modifiers);
    };
}

// The text is kept as a pointer, so it must outlive the action; the string literals used here do.
Action typeAhead(const char* text)
{
    return [=](ListBox* list) {
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(list, QLatin1String(text));
    };
}

// One row of the table below: a starting selection, one action, and the selection and number of
// handler runs expected from that action alone.
struct SelectionCase {
    const char* action;
    const char* selectedBefore; // nullptr: nothing selected
    Action act;
    const char* selectedAfter; // nullptr: nothing selected
    int handlerRuns;
    // With the button still down, the dependent lists show the earlier selection, so comparing
    // them with the catalogue would fail; such a case skips that comparison.
    bool gestureEnded = true; // false: the lists wait for the release
};

} // namespace

using ListSelection = WindowFixture;

// Each case opens the window afresh, so no selection carries over from the last. A run may come
// without a change (a click on the selected entry counts 1), and a key that leaves the selection
// where it was, such as Down on the last entry, counts 0. "Drag down and back" passes over rows 0,
// 1, 2 and 1 but counts once, for Items.DB.
TEST_F(ListSelection, EverySelectionByTheUserRunsItsHandlerOnceWhenItEnds)
{
    // Customer.DB, Items.DB, Log.DB, Vendors.DB: rows 0 to 3.
    const SelectionCase cases[] = {
        {"click", nullptr, clickAt(2), "Log.DB", 1},
        {"click on another entry", "Items.DB", clickAt(2), "Log.DB", 1},
        {"click on the selected entry", "Items.DB", clickAt(1), "Items.DB", 1},
        {"Ctrl+click on the selected entry", "Items.DB", clickAt(1, Qt::ControlModifier), "Items.DB", 1},
        {"Shift+click", "Items.DB", clickAt(3, Qt::ShiftModifier), "Vendors.DB", 1},
        {"press without release", "Items.DB", pressOnly(2), "Log.DB", 0, false},
        {"drag one row down", nullptr, drag(rows({0, 1})), "Items.DB", 1},
        {"drag down and back", "Vendors.DB", drag(rows({0, 1, 2, 1})), "Items.DB", 1},
        {"drag back to where it started", "Items.DB", drag(rows({1, 2, 1})), "Items.DB", 1},
        {"drag past the last entry", nullptr, drag([](ListBox* list) {
             // The last point lies on no entry, so the selection must stay at row 3, the last
             // entry passed.
             return std::vector<QPoint>{centre(list, 2), centre(list, 3), emptyArea(list)};
         }),
         "Vendors.DB", 1},
        {"drag out of the list", nullptr, drag([](ListBox* list) {
             // Moves 200 pixels left at the height of row 1, so leaving the list sideways must not
             // change or cancel the selection made by the press.
             return std::vector<QPoint>{centre(list, 1), centre(list, 1) - QPoint(200, 0)};
         }),
         "Items.DB", 1},
        {"drag from below the entries onto one", "Items.DB", drag([](ListBox* list) {
             // The press hits nothing; the selection comes only from moving onto row 2, and must
             // still be announced on release.
             return std::vector<QPoint>{emptyArea(list), centre(list, 2)};
         }),
         "Log.DB", 1},
        {"double-click", nullptr, doubleClickAt(2), "Log.DB", 1},
        {"double-click on the selected entry", "Items.DB", doubleClickAt(1), "Items.DB", 1},
        {"click below the entries", "Items.DB", clickEmptyArea(), "Items.DB", 0},
        {"click below the entries of an unselected list", nullptr, clickEmptyArea(), nullptr, 0},
        {"right click", "Items.DB", clickWith(Qt::RightButton, 2), "Items.DB", 0},
        {"right click in an unselected list", nullptr, clickWith(Qt::RightButton, 2), nullptr, 0},
        {"middle click", "Items.DB", clickWith(Qt::MiddleButton, 2), "Items.DB", 0},
        {"Down", "Items.DB", key(Qt::Key_Down), "Log.DB", 1},
        {"Down, nothing selected", nullptr, key(Qt::Key_Down), "Customer.DB", 1},
        {"Down on the last entry", "Vendors.DB", key(Qt::Key_Down), "Vendors.DB", 0},
        {"Shift+Down", "Items.DB", key(Qt::Key_Down, Qt::ShiftModifier), "Log.DB", 1},
        {"Ctrl+Down", "Items.DB", key(Qt::Key_Down, Qt::ControlModifier), "Log.DB", 1},
        {"Up", "Items.DB", key(Qt::Key_Up), "Customer.DB", 1},
        {"Up, nothing selected", nullptr, key(Qt::Key_Up), "Customer.DB", 1},
        {"Home", "Log.DB", key(Qt::Key_Home), "Customer.DB", 1},
        {"Home, nothing selected", nullptr, key(Qt::Key_Home), "Customer.DB", 1},
        {"End", "Items.DB", key(Qt::Key_End), "Vendors.DB", 1},
        {"End, nothing selected", nullptr, key(Qt::Key_End), "Vendors.DB", 1},
        {"Page Down", "Items.DB", key(Qt::Key_PageDown), "Vendors.DB", 1},
        {"Page Up", "Log.DB", key(Qt::Key_PageUp), "Customer.DB", 1},
        {"Space", "Items.DB", key(Qt::Key_Space), "Items.DB", 0},
        {"Space, nothing selected", nullptr, key(Qt::Key_Space), "Customer.DB", 1},
        {"Ctrl+Space", "Items.DB", key(Qt::Key_Space, Qt::ControlModifier), "Items.DB", 0},
        {"Ctrl+Space, nothing selected", nullptr, key(Qt::Key_Space, Qt::ControlModifier), nullptr, 0},
        {"type-ahead", "Items.DB", typeAhead("v"), "Vendors.DB", 1},
        {"type-ahead of two letters", nullptr, typeAhead("lo"), "Log.DB", 1},
        {"type-ahead that matches nothing", "Items.DB", typeAhead("x"), "Items.DB", 0},
    };
    // Type-ahead joins the letters typed within this interval.
    const int typeAheadInterval = QApplication::keyboardInputInterval();
    // One hour, so that a slow run cannot split "lo" into "l" and "o"; no table name starts with
    // "o". The setting applies to the whole application, hence its restoring after the loop.
    QApplication::setKeyboardInputInterval(60 * 60 * 1000);
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.action);
        open(shopTables());
        // Looked up again for each case, after the window has been opened.
        ListBox* tables = list("lbxTblNames");
        showPageOf(tables);
        if (c.selectedBefore)
            click("lbxTblNames", QLatin1String(c.selectedBefore));
        // Created after the click that sets the starting selection, so that click's own run is not
        // counted.
        QSignalSpy runs(tables, &ListBox::userSelected);
        c.act(tables);
        // A null pointer has to become "no selection"; passed on as text it would become an empty
        // string, which is a different value.
        EXPECT_EQ(tables->selectedText(),
                  c.selectedAfter ? std::optional<QString>(QLatin1String(c.selectedAfter)) : std::nullopt);
        EXPECT_EQ(runs.count(), c.handlerRuns);
        if (c.gestureEnded) {
            EXPECT_TRUE(pagesAgreeWithCatalogue());
        }
    }
    QApplication::setKeyboardInputInterval(typeAheadInterval);
}

// Watches every list at once while a handler chain, the filter, "Sorted" and direct calls change
// them. Only the four entries clicked by the user may be counted, one run each.
TEST_F(ListSelection, CodeThatFillsEmptiesOrSelectsRunsNoHandler)
{
    open(shopTables());
    std::map<QString, std::unique_ptr<QSignalSpy>> runs;
    for (const char* name : allListNames())
        runs[QLatin1String(name)] = std::make_unique<QSignalSpy>(list(name), &ListBox::userSelected);
    const auto runCounts = [&] {
        std::map<QString, int> counts;
        for (const auto& [name, spy] : runs) {
            // Lists without runs are left out, so the expected map names just the clicked lists
            // and a run in any other list makes the comparison fail.
            if (spy->count() > 0)
                counts[name] = int(spy->count());
        }
        return counts;
    };

    // Showing the window fills the master lists; each handler empties and
    // fills its dependent lists; the filter and "Sorted" replace, re-order
    // and empty lists; none of that is the user selecting in those lists.
    window_->FormShow();
    click("lbxTblNames", "Items.DB");
    click("lbxFldsForTblName", "OrderNo");
    // The field list is re-ordered while OrderNo is selected in it, yet its count must stay at the
    // 1 from the click.
    chooseSorted();
    chooseSorted();
    click("lbxFldNames", "custno");
    click("lbxTblsForFldName", "Items.DB");
    // The filter is clicked by the user, but the replacement of lbxFldNames that follows is done
    // by code, so that list keeps its single run from "custno".
    window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"))->findChildren<QRadioButton*>()[1]->click();
    // Selects an entry from code. The index name list is missing from the expected counts, so this
    // must not be taken for a user's choice.
    list("lbxIdxNames")->setCurrentRow(1);
    list("lbxTblsForIdxName")->setEntries({QStringLiteral("Customer.DB")});
    list("lbxTblsForIdxName")->clear();
    EXPECT_EQ(runCounts(),
              (std::map<QString, int>{
                  {"lbxTblNames", 1}, {"lbxFldsForTblName", 1}, {"lbxFldNames", 1}, {"lbxTblsForFldName", 1}}));
}

// The press selects Items.DB and the release comes on Log.DB. Both have a customer number field,
// so lists filled for the wrong table could pass unnoticed if only the field's name were looked
// at.
TEST_F(ListSelection, TheDragThatEndsOnAnotherTableShowsThatTablesOwnDefinitions)
{
    open(shopTables());
    ListBox* tables = list("lbxTblNames");
    showPageOf(tables);
    drag(rows({1, 2}))(tables);
    EXPECT_EQ(selected("lbxTblNames"), QStringLiteral("Log.DB"));
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"When", "CustNo", "LogKey"}));
    // The same-named field now shows Log's definition, not that of Items.
    click("lbxFldsForTblName", "CustNo");
    // Spelling and number tell the two apart: Items.DB would give "Name: CUSTNO" and "FieldNo: 3".
    EXPECT_EQ(entries("lbxFldDefForFldForTblName"),
              QStringList({"Name: CustNo", "DataType: ftInteger", "Size: 0", "Required: False", "FieldNo: 2"}));
    EXPECT_TRUE(pagesAgreeWithCatalogue());
}
