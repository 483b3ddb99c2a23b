// A long, seeded walk of user actions over the three pages: clicks, drags,
// double-clicks, keys, type-ahead, the filter, "Sorted" and page switches.
// After every step each list and definition box must show what the catalogue
// holds for the entries selected upstream of it. A failing walk names its
// seed; TESSARUNE_WALK_SEED=<seed> replays it.
#include "tests/support/Corpus.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <random>

namespace {

// Drives the window with random input and compares it with the catalogue after each action. walk()
// seeds one generator and calls takeStep() up to 1500 times; takeStep() picks a list on the
// current page and then an action, and the action methods send QTest events and return a short
// description for the failure message. Where an action is impossible, such as a click on a row of
// an empty list, its method falls back to another, and the chain ends in pressKey(), which needs
// no entries. The tests differ in the database they open before walk().
constexpr int kSteps = 1500;

std::uint32_t walkSeed()
{
    bool given = false;
    // toUInt() sets given to false for an unset, empty or non-numeric variable, and a random seed
    // is used then. A given seed of 0 still counts, since the flag decides and not the value.
    const std::uint32_t seed = qEnvironmentVariable("TESSARUNE_WALK_SEED").toUInt(&given);
    return given ? seed : std::random_device{}();
}

class RandomWalk : public WindowFixture {
protected:
    // Walks the window that is open; every step must keep the pages true to
    // the catalogue.
    void walk()
    {
        const std::uint32_t seed = walkSeed();
        // The trace is attached to failures raised while walk() runs, so the seed appears beside
        // the step that failed.
        SCOPED_TRACE("walk seed " + std::to_string(seed) + " (replay with TESSARUNE_WALK_SEED=" + std::to_string(seed)
                     + ")");
        random_.seed(seed);
        // One search per typed letter, as far as timing allows, so that a
        // replay types the same searches.
        const int typeAheadInterval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(0);
        for (int step = 0; step < kSteps; ++step) {
            const std::string action = takeStep();
            // Stops at the first disagreement, so the action named in the message is the one after
            // which the pages went wrong.
            ASSERT_TRUE(pagesAgreeWithCatalogue()) << "after step " << step << ": " << action;
        }
        QApplication::setKeyboardInputInterval(typeAheadInterval);
    }

private:
    // A number from 0 to bound - 1, so below(4) gives 0, 1, 2 or 3. The distribution includes both
    // its ends, and bound must be at least 1, which is why callers check for empty lists first.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // Picks one element with equal chance per position, so repeating a value in choices makes it
    // likelier. choices must not be empty.
    template <typename T>
    T anyOf(const std::vector<T>& choices)
    {
        return choices[std::size_t(below(int(choices.size())))];
    }

    std::string takeStep()
    {
        QWidget* page = pages()->currentWidget();
        // Mostly a list that has entries, so that the walk gets deep into the chains.
        const QList<ListBox*> all = page->findChildren<ListBox*>();
        QList<ListBox*> withEntries;
        for (ListBox* list : all) {
            if (list->count() > 0)
                withEntries << list;
        }
        // With entries somewhere on the page, one step in four still draws from all lists, so
        // empty ones get input too. If no list has entries, below(4) is not called and no random
        // number is used up.
        const QList<ListBox*>& lists = withEntries.isEmpty() || below(4) == 0 ? all : withEntries;
        ListBox* target = lists[below(int(lists.size()))];
        const std::string where = " in " + target->objectName().toStdString();
        // The case labels are weights out of 20: clicks on entries take 4, drags 3 and keys 5 (15
        // to 19). Cases 2 and 3 turn into a page switch where the filter or "Sorted" is not on the
        // page, so a switch has 3 chances in 20 on those two pages and 4 on any other.
        switch (below(20)) {
        case 0:
        case 1: return switchPage();
        case 2:
            if (page->objectName() == QLatin1String("tsFlds"))
                return chooseFilter();
            return switchPage();
        case 3:
            if (page->objectName() == QLatin1String("tsTbls")) {
                chooseSorted();
                return "Sorted";
            }
            return switchPage();
        case 4:
        case 5:
        case 6:
        case 7: return clickEntry(target) + where;
        case 8:
        case 9:
        case 10: return dragAcross(target) + where;
        case 11: return doubleClick(target) + where;
        case 12: return clickBelowEntries(target) + where;
        case 13: return rightClick(target) + where;
        case 14: return typeAhead(target) + where;
        default: return pressKey(target) + where;
        }
    }

    std::string switchPage()
    {
        // May pick the page already shown, which tests that clicking the current tab changes
        // nothing.
        const int page = below(pages()->count());
        QTest::mouseClick(pages()->tabBar(), Qt::LeftButton, {}, pages()->tabBar()->tabRect(page).center());
        return "page " + std::to_string(page);
    }

    std::string chooseFilter()
    {
        const auto items
            = window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"))->findChildren<QRadioButton*>();
        const int item = below(int(items.size()));
        // Clicks near the left edge, because a radio button can be wider than its circle and
        // label, and Qt ignores clicks outside those; the middle of a wide button could miss.
        QTest::mouseClick(items[item], Qt::LeftButton, {}, QPoint(8, items[item]->height() / 2));
        return "filter item " + std::to_string(item);
    }

    std::string clickEntry(ListBox* list)
    {
        if (list->count() == 0)
            return clickBelowEntries(list);
        const int row = below(list->count());
        // Three of the five choices are plain clicks; Ctrl and Shift get one in five each.
        const Qt::KeyboardModifiers modifiers = anyOf<Qt::KeyboardModifiers>(
            {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, entryPoint(list, row));
        return "click on row " + std::to_string(row);
    }

    // A point the pointer passes while dragging: mostly entries on view,
    // sometimes outside the list.
    QPoint dragPoint(ListBox* list)
    {
        const QRect view = list->viewport()->rect();
        // Three of the eight outcomes leave the list: 15 pixels below it, 15 above it or 40 to the
        // right. The other five fall anywhere in the viewport, which may be blank space in a short
        // list.
        switch (below(8)) {
        case 0: return {view.center().x(), view.bottom() + 15};
        case 1: return {view.center().x(), -15};
        case 2: return {view.right() + 40, view.center().y()};
        default: return {below(view.width()), below(view.height())};
        }
    }

    std::string dragAcross(ListBox* list)
    {
        if (list->count() == 0)
            return clickBelowEntries(list);
        const int row = below(list->count());
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, entryPoint(list, row));
        QPoint point;
        const int moves = 1 + below(4);
        for (int move = 0; move < moves; ++move) {
            point = dragPoint(list);
            QTest::mouseMove(list->viewport(), point);
        }
        // The button is released at the last point passed, so a drag may end outside the list.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, point);
        return "drag from row " + std::to_string(row) + " over " + std::to_string(moves) + " points";
    }

    std::string doubleClick(ListBox* list)
    {
        if (list->count() == 0)
            return clickBelowEntries(list);
        const int row = below(list->count());
        const QPoint point = entryPoint(list, row);
        // Follows the order Qt delivers for a real double-click: press, release, then a
        // double-click event in place of the second press, and the final release.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, point);
        return "double-click on row " + std::to_string(row);
    }

    std::string clickBelowEntries(ListBox* list)
    {
        // Three pixels above the bottom edge lies under the last entry unless the entries fill the
        // view. In that case the point hits an entry and a key is pressed instead. An empty list
        // has no valid index there, so it gets the click.
        const QPoint point(5, list->viewport()->height() - 3);
        if (list->indexAt(point).isValid())
            return pressKey(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        return "click below the entries";
    }

    std::string rightClick(ListBox* list)
    {
        if (list->count() == 0)
            return clickBelowEntries(list);
        const int row = below(list->count());
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, entryPoint(list, row));
        return "right click on row " + std::to_string(row);
    }

    std::string typeAhead(ListBox* list)
    {
        QChar letter = QLatin1Char(char('a' + below(26)));
        // Three times in four the letter is the first character of some entry, so that the search
        // has something to find; otherwise it is a random letter from a to z that may match
        // nothing.
        if (list->count() > 0 && below(4) > 0) {
            const QString entry = list->item(below(list->count()))->text();
            if (!entry.isEmpty())
                letter = entry.front();
        }
        letter = below(2) ? letter.toLower() : letter.toUpper();
        // Letters beyond ASCII have no key code of their own; the text is what counts.
        const Qt::Key code = letter.unicode() < 0x80 ? Qt::Key(letter.toUpper().unicode()) : Qt::Key_unknown;
        list->setFocus(Qt::TabFocusReason);
        QTest::sendKeyEvent(QTest::Click, list, code, QString(letter), Qt::NoModifier);
        return "type-ahead " + QString(letter).toStdString();
    }

    std::string pressKey(ListBox* list)
    {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        // Down and Up are listed twice among the sixteen rows, so each plain arrow has 2 chances
        // in 16 and the other keys 1.
        static const std::vector<Key> keys = {{Qt::Key_Down, {}, "Down"},
                                              {Qt::Key_Down, {}, "Down"},
                                              {Qt::Key_Up, {}, "Up"},
                                              {Qt::Key_Up, {}, "Up"},
                                              {Qt::Key_Home, {}, "Home"},
                                              {Qt::Key_End, {}, "End"},
                                              {Qt::Key_PageUp, {}, "Page Up"},
                                              {Qt::Key_PageDown, {}, "Page Down"},
                                              {Qt::Key_Space, {}, "Space"},
                                              {Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space"},
                                              {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"},
                                              {Qt::Key_Up, Qt::ControlModifier, "Ctrl+Up"},
                                              {Qt::Key_Right, {}, "Right"},
                                              {Qt::Key_Left, {}, "Left"},
                                              {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                                              {Qt::Key_Escape, {}, "Escape"}};
        const Key key = anyOf(keys);
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, key.key, key.modifiers);
        return key.name;
    }

    // The one source of the walk's choices. Each draw moves it on, so adding, removing or
    // reordering a call to below() or anyOf() makes a known seed walk a different path.
    std::mt19937 random_;
};

} // namespace

TEST_F(RandomWalk, KeepsEveryPageTrueToTheCatalogueOfACorpusDatabase)
{
    REQUIRE_CORPUS();
    openFolder(corpusFolder("kinodemo"));
    walk();
}

TEST_F(RandomWalk, KeepsEveryPageTrueToTheCatalogueWhereNamesDifferOnlyInCase)
{
    open(caseTwinTables());
    walk();
}

TEST_F(RandomWalk, KeepsEveryPageTrueToTheCatalogueWhereNamesLookAlike)
{
    open(lookAlikeTables(), lookAlikeNativeNames());
    walk();
}
