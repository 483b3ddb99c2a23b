/*
 * Writes fixture databases, opens the main window on their catalogue, drives it with mouse and
 * menu events, and compares its lists with ones worked out here from that catalogue. The two open
 * functions prepare the folder, and openFolder then sets catalogue_ and window_, which the other
 * window helpers need. pagesAgreeWithCatalogue follows whatever is selected at the moment, so it
 * can run after each step of a test. It also relies on fieldsSorted_, which chooseSorted keeps in
 * step with the menu, and on failures_, which the window's failure report fills.
 */
#include "tests/support/WindowFixture.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"
#include "catalogue/VisibleText.h"
#include "engine/NameCollation.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace fixture;

// Indexes name their fields by number, counted from 1: {2} in Customer is Company, and {3, 4} in
// Items is CUSTNO and OrderNo. CustNo and CUSTNO, like ByCompany and BYCOMPANY, differ only in
// letter case between tables. Log has no key, as makeTable defaults to none.
std::vector<TableContents> shopTables()
{
    TableContents customer = makeTable(
        QStringLiteral("Customer.DB"),
        {{"CustNo", Type::Long, 4}, {"Company", Type::Alpha, 30}, {"Notes", Type::Memo, 20}}, 1);
    customer.indexes = {{"ByCompany", {2}, IndexBits::CaseInsensitive, true}};
    customer.validity = {{1, true, false}};
    customer.writeValidity = true;

    TableContents items = makeTable(QStringLiteral("Items.DB"),
                                    {{"ItemNo", Type::Long, 4},
                                     {"No", Type::Short, 2},
                                     {"CUSTNO", Type::Long, 4},
                                     {"OrderNo", Type::Long, 4},
                                     {"Odd;Part", Type::Alpha, 6}},
                                    1);
    items.indexes = {{"ByCustOrder", {3, 4}, IndexBits::Unique, true}, {"", {5}, 0, true}};

    TableContents log = makeTable(QStringLiteral("Log.DB"),
                                  {{"When", Type::Timestamp, 8}, {"CustNo", Type::Long, 4}, {"LogKey", Type::Long, 4}});

    TableContents vendors = makeTable(QStringLiteral("Vendors.DB"),
                                      {{"VendorNo", Type::AutoInc, 4},
                                       {"Zone", Type::Alpha, 2},
                                       {"Company", Type::Alpha, 30},
                                       {"Address", Type::Alpha, 30}},
                                      1);
    vendors.indexes = {{"BYCOMPANY", {3}, 0, true}};
    return {customer, items, log, vendors};
}

std::vector<TableContents> caseTwinTables()
{
    std::vector<TableContents> tables = shopTables();
    // Orders.DB and ORDERS.db need a file system that tells letter case apart. Their first fields
    // differ in type, Long against Short, so a definition taken from the wrong twin shows.
    TableContents orders = makeTable(
        QStringLiteral("Orders.DB"),
        {{"OrderNo", Type::Long, 4}, {"CustNo", Type::Long, 4}, {"Status", Type::Alpha, 10}}, 1);
    orders.indexes = {{"bycode", {2}, 0, true}};
    // The same table name in other letters, in the same folder.
    TableContents ordersTwin = makeTable(QStringLiteral("ORDERS.db"),
                                         {{"ORDERNO", Type::Short, 2}, {"Note", Type::Alpha, 20}});
    // Within one table too; and "\xC4nderung" (A umlaut) against "\xE4NDERUNG" (a umlaut).
    TableContents mixed = makeTable(
        QStringLiteral("Mixed.DB"),
        {{"Code", Type::Alpha, 4}, {"CODE", Type::Short, 2}, {"code", Type::Long, 4}, {"\xC4nderung", Type::Alpha, 10}},
        1);
    // With bycode in Orders and ByCode in accents, this makes three spellings of one index name,
    // each over a different field.
    mixed.indexes = {{"BYCODE", {1}, IndexBits::CaseInsensitive, true}, {"", {4}, 0, true}};
    TableContents accents = makeTable(
        QStringLiteral("accents.DB"),
        {{"\xE4NDERUNG", Type::Alpha, 5}, {"Id", Type::Long, 4}, {"STATUS", Type::Alpha, 3}}, 2);
    accents.indexes = {{"ByCode", {3}, 0, true}};
    // Added after the four shop tables, which makes eight in all.
    tables.insert(tables.end(), {orders, ordersTwin, mixed, accents});
    return tables;
}

std::vector<TableContents> lookAlikeTables()
{
    TableContents plain = makeTable(QStringLiteral("ABC.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    // U+200B is a zero-width space, so drawn as it is this name looks just like ABC.DB.
    TableContents hidden = makeTable(QStringLiteral("AB\u200BC.DB"),
                                     {{"Code", Type::Alpha, 4}, {"Name", Type::Alpha, 30}}, 1);
    hidden.indexes = {{"By\x1B[2JName", {2}, 0, true}};
    // U+202E makes the text after it display from right to left: gpj.exe.DB would read as
    // BD.exe.jpg. The field names carry an escape sequence and a line break.
    TableContents reversed = makeTable(
        QStringLiteral("invoice\u202Egpj.exe.DB"),
        {{"Total", Type::Long, 4}, {"Sum\x1B]0;x\x07", Type::Long, 4}, {"Line\n2", Type::Alpha, 5}});
    TableContents upper = makeTable(QStringLiteral("GENRE.DB"), {{"GenreId", Type::Long, 4}, {"Name", Type::Alpha, 10}},
                                    1);
    TableContents lower = makeTable(QStringLiteral("genre.db"), {{"Code", Type::Alpha, 4}, {"NAME", Type::Alpha, 12}},
                                    1);
    // cafA.DB and cafB.DB are only the names the files are written under; lookAlikeNativeNames
    // gives the byte names they get afterwards.
    TableContents grave = makeTable(QStringLiteral("cafA.DB"), {{"Grave", Type::Alpha, 8}, {"Name", Type::Alpha, 14}},
                                    1);
    grave.indexes = {{"ByGraveName", {2}, 0, true}};
    TableContents acute = makeTable(QStringLiteral("cafB.DB"), {{"Acute", Type::Long, 4}, {"Name", Type::Alpha, 16}});
    return {plain, hidden, reversed, upper, lower, grave, acute};
}

std::map<QString, QByteArray> lookAlikeNativeNames()
{
    // In UTF-8 the bytes E8 and E9 start a longer sequence, so before a dot they are invalid. Each
    // name on the left must exist in the folder, or the rename in WindowFixture::open fails.
    return {{QStringLiteral("cafA.DB"), "caf\xE8.DB"},
            {QStringLiteral("cafA.XG0"), "caf\xE8.XG0"},
            {QStringLiteral("cafB.DB"), "caf\xE9.DB"}};
}

const std::vector<const char*>& allListNames()
{
    // These are the object names by which WindowFixture::list finds the widgets, five for each
    // page: fields, indexes, tables.
    static const std::vector<const char*> names = {"lbxFldNames",
                                                   "lbxTblsForFldName",
                                                   "lbxFldDefForTblForFldName",
                                                   "lbxIdxsForTblForFldName",
                                                   "lbxIdxDefForIdxForTblForFldName",
                                                   "lbxIdxNames",
                                                   "lbxTblsForIdxName",
                                                   "lbxIdxDefForTblForIdxName",
                                                   "lbxFldsForTblForIdxName",
                                                   "lbxFldDefForFldForTblForIdxName",
                                                   "lbxTblNames",
                                                   "lbxFldsForTblName",
                                                   "lbxFldDefForFldForTblName",
                                                   "lbxIdxsForTblName",
                                                   "lbxIdxDefForIdxForTblName"};
    return names;
}

namespace {

void whenModalWithin(int turns, std::function<void(QWidget*)> check)
{
    // A zero timer fires on the next turn of the event loop. Each turn without a modal dialog sets
    // another timer with one turn less; at 0 the test is marked as failed. Starting from 100, that
    // makes at most 101 looks.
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

// Call it before the action that opens the dialog: exec() blocks its caller, and the timer then
// fires inside the dialog's own event loop.
void whenModal(std::function<void(QWidget* modal)> check)
{
    // A few turns of the event loop, never a wait for time to pass.
    whenModalWithin(100, std::move(check));
}

void WindowFixture::open(const std::vector<TableContents>& tables)
{
    db_ = std::make_unique<TestDatabase>(tables);
    openFolder(db_->path());
}

void WindowFixture::open(const std::vector<TableContents>& tables, const std::map<QString, QByteArray>& nativeNames)
{
    db_ = std::make_unique<TestDatabase>(tables);
    // The names are handled as raw bytes from here on, because a QString cannot carry the invalid
    // ones through to the file system.
    const QByteArray folder = QFile::encodeName(db_->path()) + '/';
    for (const auto& [name, nativeName] : nativeNames) {
        const QByteArray own = folder + QFile::encodeName(name);
        const QByteArray native = folder + nativeName;
        ASSERT_EQ(std::rename(own.constData(), native.constData()), 0) << name.toStdString();
        // Noted only after the rename succeeded, so TearDown undoes just those that took place,
        // even when a later one ends this function.
        renamed_.emplace_back(own, native);
    }
    openFolder(db_->path());
}

// gtest calls this before it destroys the fixture, so the folder in db_ is still there for the
// names to be put back.
void WindowFixture::TearDown()
{
    // Qt could not name the renamed files to remove them with the folder.
    for (const auto& [own, native] : renamed_)
        std::rename(native.constData(), own.constData());
}

void WindowFixture::openFolder(const QString& path)
{
    Session session;
    catalogue_ = buildCatalogue(session, path);
    window_ = std::make_unique<TfrmMain>(path, catalogue_);
    // Set before the window is shown, so failures during the first display are collected as well.
    window_->setFailureReport([this](const QString& message) { failures_ << message; });
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

ListBox* WindowFixture::list(const char* name) const
{
    // An unknown name marks the test as failed but does not stop it; the caller then gets a null
    // pointer.
    auto* found = window_->findChild<ListBox*>(QLatin1String(name));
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
        // The page is changed by a click on its tab, as a user would do it. The assertion after
        // the loop confirms that the click took effect.
        if (tabs->widget(page)->isAncestorOf(control) && tabs->currentIndex() != page)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    }
    ASSERT_TRUE(tabs->currentWidget()->isAncestorOf(control));
}

void WindowFixture::click(const char* listName, const QString& text)
{
    ListBox* target = list(listName);
    showPageOf(target);
    // The match is exact, letter case included, so either of two case twins can be clicked; of
    // equal entries the first is taken.
    const qsizetype row = target->entries().indexOf(text);
    ASSERT_GE(row, 0) << listName << ": no entry " << text.toStdString();
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, entryPoint(target, int(row)));
}

QPoint entryPoint(ListBox* list, int row)
{
    // visualItemRect gives viewport coordinates, so the row must be scrolled into view first or a
    // click at its centre could miss the list.
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

bool WindowFixture::chooseSorted()
{
    ListBox* fields = list("lbxFldsForTblName");
    showPageOf(fields);
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("pumFldsForTblName"));
    auto* sorted = window_->findChild<QAction*>(QStringLiteral("mniSorted"));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), fields->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fields->viewport(), &rightClick);
    EXPECT_TRUE(menu->isVisible());
    // Read before the trigger: the caller gets the state the menu showed when it opened, not the
    // one just chosen.
    const bool checked = sorted->isChecked();
    sorted->trigger();
    menu->close();
    // pagesAgreeWithCatalogue expects the field list in the order this flag says, so it must flip
    // with each trigger.
    fieldsSorted_ = !fieldsSorted_;
    return checked;
}

namespace {

// What an entry names: the item of exactly that name, else the first of the
// same name in another letter case. Worked out here, apart from the window's
// own lookups, so that twins whose names differ only in case are each held
// to their own definitions.
template <typename Items, typename NameOf>
auto namedItem(const Items& items, const QString& name, NameOf nameOf) -> decltype(&items.front())
{
    // The exact pass covers the whole list before any looser match counts. In Mixed, code finds
    // the third field, not Code, which comes first and differs only in case.
    for (const auto& item : items) {
        if (nameOf(item) == name)
            return &item;
    }
    for (const auto& item : items) {
        if (sameName(nameOf(item), name))
            return &item;
    }
    return nullptr;
}

const Table* namedTable(const TableList& tables, const QString& name)
{
    return namedItem(tables.tables(), name, [](const Table& table) { return table.name; });
}

QStringList fieldBlock(const Table& table, const QString& fieldName)
{
    QStringList lines;
    // An unknown field leaves the lines empty, which is what an empty definition box is then
    // compared with.
    if (const TFieldDef* field = namedItem(table.fields, fieldName, [](const TFieldDef& f) { return f.Name; }))
        FieldDefLines(*field, lines);
    return lines;
}

const TIndexDef* listedIndex(const Table& table, const QString& listedName)
{
    // Lists show indexes under indexListName, so the text is turned back into a lookup name before
    // it is compared with the definitions.
    return namedItem(table.indexes, indexLookupName(listedName), [](const TIndexDef& index) { return index.Name; });
}

QStringList indexBlock(const TIndexDef* index)
{
    QStringList lines;
    if (index)
        IndexDefLines(*index, lines);
    return lines;
}

// What is wrong with how the list shows its entries, if anything: every
// entry must show its invisible characters spelled out, no entry may hide
// one, and entries that differ must look different. A name list shows each
// name in its visible form; a definition box may also set names apart with
// isolates (U+2068, U+2069), which take no room.
QString shownFormFault(const ListBox& list)
{
    const QStringList texts = list.entries();
    const QStringList shown = list.shownEntries();
    const bool definitionBox = list.objectName().contains(QLatin1String("Def"));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // entries and shownEntries are read as parallel lists: position i is the same row in both.
        if (!definitionBox && shown[i] != visibleText(texts[i]))
            return QStringLiteral("\"%1\" is shown as \"%2\"").arg(texts[i], shown[i]);
        for (const QChar c : shown[i]) {
            if (isInvisibleCharacter(c.unicode()) && c != QChar(0x2068) && c != QChar(0x2069))
                return QStringLiteral("\"%1\" shows U+%2 unseen")
                    .arg(shown[i])
                    .arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        }
    }
    // Counting distinct strings allows true duplicates. If ABC.DB and its twin with U+200B both
    // showed as ABC.DB, there would be two distinct texts but one shown form.
    if (QSet<QString>(texts.begin(), texts.end()).size() != QSet<QString>(shown.begin(), shown.end()).size())
        return QStringLiteral("distinct entries look alike: ") + shown.join(QLatin1String(" | "));
    return {};
}

// Whole names of the index's field list, compared with letter case ignored.
bool indexCovers(const TIndexDef& index, const QString& fieldName)
{
    // Splitting first keeps the match to whole names: the field No of Items is not covered by the
    // index on CUSTNO and OrderNo, though both contain those letters.
    const QStringList fields = SplitIndexFields(index.Fields);
    return std::any_of(fields.begin(), fields.end(),
                       [&](const QString& field) { return sameName(lowerAscii(field), lowerAscii(fieldName)); });
}

} // namespace

::testing::AssertionResult WindowFixture::pagesAgreeWithCatalogue() const
{
    std::map<QString, QStringList> expected;
    // Asking for a list creates it empty. A list that no selection below leads to stays empty, and
    // the window must show it so.
    const auto want = [&](const char* name) -> QStringList& { return expected[QLatin1String(name)]; };
    const TableList& tables = catalogue_.FTables;

    // Fields page.
    const auto* filter = window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"))->findChild<QButtonGroup*>();
    // 1 stands for key fields and 2 for the others; any other id means all fields.
    const int filterItem = filter->checkedId();
    want("lbxFldNames") = filterItem == 1 ? catalogue_.FKeyFldNames.names()
        : filterItem == 2                 ? catalogue_.FOtherFldNames.names()
                                          : catalogue_.FAllFldNames.names();
    if (const auto fieldName = selected("lbxFldNames")) {
        for (const Table& table : tables.tables()) {
            // Letter case does not matter here: in the shop tables CustNo brings in Customer,
            // Items (through CUSTNO) and Log, but not Vendors.
            if (namedItem(table.fields, *fieldName, [](const TFieldDef& f) { return f.Name; }))
                want("lbxTblsForFldName") << table.name;
        }
        // Each deeper list depends on a selection in the one before it, hence the nesting; without
        // a selection the rest of the chain is expected empty.
        if (const auto tableName = selected("lbxTblsForFldName")) {
            if (const Table* table = namedTable(tables, *tableName)) {
                want("lbxFldDefForTblForFldName") = fieldBlock(*table, *fieldName);
                for (const TIndexDef& index : table->indexes) {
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
        for (const Table& table : tables.tables()) {
            if (listedIndex(table, *indexName))
                want("lbxTblsForIdxName") << table.name;
        }
        const auto tableName = selected("lbxTblsForIdxName");
        const Table* table = tableName ? namedTable(tables, *tableName) : nullptr;
        // No selected table, an unknown one, or one without this index all end in a null index,
        // and the three lists that depend on it stay empty.
        if (const TIndexDef* index = table ? listedIndex(*table, *indexName) : nullptr) {
            want("lbxIdxDefForTblForIdxName") = indexBlock(index);
            // The fields come in the order of the index, which need not be that of the table.
            want("lbxFldsForTblForIdxName") = SplitIndexFields(index->Fields);
            if (const auto fieldName = selected("lbxFldsForTblForIdxName"))
                want("lbxFldDefForFldForTblForIdxName") = fieldBlock(*table, *fieldName);
        }
    }

    // Tables page.
    want("lbxTblNames") = tables.names();
    if (const auto tableName = selected("lbxTblNames")) {
        if (const Table* table = namedTable(tables, *tableName)) {
            QStringList& fields = want("lbxFldsForTblName");
            for (const TFieldDef& field : table->fields)
                fields << field.Name;
            if (fieldsSorted_) {
                // A stable sort keeps names that compare as equal in table order, so the expected
                // order is fully determined.
                std::stable_sort(fields.begin(), fields.end(),
                                 [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
            }
            for (const TIndexDef& index : table->indexes)
                want("lbxIdxsForTblName") << indexListName(index);
            if (const auto fieldName = selected("lbxFldsForTblName"))
                want("lbxFldDefForFldForTblName") = fieldBlock(*table, *fieldName);
            if (const auto indexName = selected("lbxIdxsForTblName"))
                want("lbxIdxDefForIdxForTblName") = indexBlock(listedIndex(*table, *indexName));
        }
    }

    // Faults are gathered rather than returned at the first, so one failed check describes every
    // list that disagrees.
    QStringList faults;
    for (const char* name : allListNames()) {
        const QStringList shown = entries(name);
        const QStringList& wanted = expected[QLatin1String(name)];
        if (shown != wanted) {
            faults << QStringLiteral("%1 shows [%2], the catalogue says [%3]")
                          .arg(QLatin1String(name), shown.join(QLatin1String(" | ")),
                               wanted.join(QLatin1String(" | ")));
        }
        if (const QString fault = shownFormFault(*list(name)); !fault.isEmpty())
            faults << QLatin1String(name) + QStringLiteral(": ") + fault;
    }
    // Checked apart from the entries, because fields already in name order look the same sorted or
    // not.
    if (list("lbxFldsForTblName")->isSorted() != fieldsSorted_)
        faults << QStringLiteral("lbxFldsForTblName is not in the order the user chose");
    if (!failures_.isEmpty())
        faults << QStringLiteral("a handler failed: ") + failures_.join(QLatin1String("; "));
    // An override cursor that is still set means some handler ended without restoring it.
    if (QApplication::overrideCursor())
        faults << QStringLiteral("the busy cursor is still on");
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(QLatin1Char('\n')).toStdString();
}
