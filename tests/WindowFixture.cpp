#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

using namespace fixture;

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

void WindowFixture::open(const std::vector<Table>& tables)
{
    db_ = std::make_unique<TestDatabase>(tables);
    window_ = std::make_unique<TfrmMain>(db_->path(), Settings{}, PasswordPrompt{});
    window_->setFailureReport([this](const QString& message) { failures_ << message; });
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

ListBox* WindowFixture::list(const char* name) const
{
    auto* found = window_->findChild<ListBox*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void WindowFixture::click(const char* listName, const QString& text)
{
    ListBox* target = list(listName);
    auto* pages = window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"));
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(target))
            pages->setCurrentIndex(page);
    }
    const QList<QListWidgetItem*> items = target->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << listName << ": no entry " << text.toStdString();
    target->scrollToItem(items.first());
    const QPoint centre = target->visualItemRect(items.first()).center();
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, centre);
}

bool WindowFixture::chooseSorted()
{
    ListBox* fields = list("lbxFldsForTblName");
    auto* pages = window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"));
    pages->setCurrentIndex(2);
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("pumFldsForTblName"));
    auto* sorted = window_->findChild<QAction*>(QStringLiteral("mniSorted"));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), fields->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fields->viewport(), &rightClick);
    EXPECT_TRUE(menu->isVisible());
    const bool checked = sorted->isChecked();
    sorted->trigger();
    menu->close();
    return checked;
}
