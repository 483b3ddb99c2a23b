#include "ListBox.h"

#include "ShownNames.h"
#include "WidestText.h"

#include "catalogue/VisibleText.h"
#include "engine/NameCollation.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Where an entry keeps its text; what it shows is its display text.
constexpr int kTextRole = Qt::UserRole;

// Every row is as wide as the widest entry, so no entry is elided: where
// the list is narrower, it scrolls sideways. Rows keep one size, which
// keeps long lists cheap to lay out.
class WholeEntryDelegate : public QStyledItemDelegate {
public:
    WholeEntryDelegate(const QString& widestEntry, QObject* parent)
        : QStyledItemDelegate(parent), widestEntry_(widestEntry)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem widest = option;
        initStyleOption(&widest, index);
        // Measured as it is painted, isolates included: where the list's font
        // has no glyphs for them, they are laid out in a fallback font whose
        // line may be taller than the list font's own, and a row measured
        // without them cuts off the foot of its text (underscores, descenders).
        widest.text = isolated(widestEntry_);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), widget);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The entry takes its direction from its own first letter and lends
        // none to what follows.
        option->text = isolated(option->text);
    }

private:
    const QString& widestEntry_;
};

// Keys that, while nothing is selected, select the first entry: the
// selection starts before the first entry, not at the focused one.
bool startsAtTheFirstEntry(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
    case Qt::Key_Space:
    case Qt::Key_Select: return true;
    default: return false;
    }
}

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new WholeEntryDelegate(widestEntry_, this));
}

void ListBox::insertEntry(int row, const QString& text, const QString& shown)
{
    auto* entry = new QListWidgetItem(shown);
    entry->setData(kTextRole, text);
    insertItem(row, entry);
}

QString ListBox::textAt(int row) const
{
    return item(row)->data(kTextRole).toString();
}

void ListBox::addEntry(const QString& text)
{
    const QString shown = visibleText(text);
    if (!sorted_) {
        insertEntry(count(), text, shown);
        return;
    }
    int low = 0, high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (compareNames(textAt(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    insertEntry(low, text, shown);
}

void ListBox::addEntries(const QStringList& texts)
{
    if (sorted_) {
        for (const QString& text : texts)
            addEntry(text);
        return;
    }
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts)
        shown << visibleText(text);
    addEntries(texts, shown);
}

void ListBox::addEntries(const QStringList& texts, const QStringList& shown)
{
    // All rows in one insertion, as long lists need; their texts go in
    // afterwards, which the view has no need to hear of.
    const int first = count();
    addItems(shown);
    const QSignalBlocker quiet(model());
    for (qsizetype i = 0; i < texts.size(); ++i)
        item(first + int(i))->setData(kTextRole, texts[i]);
}

void ListBox::setEntries(const QStringList& texts)
{
    clear();
    addEntries(texts);
}

QStringList ListBox::entries() const
{
    QStringList texts;
    for (int row = 0; row < count(); ++row)
        texts << textAt(row);
    return texts;
}

QStringList ListBox::shownEntries() const
{
    QStringList shown;
    for (int row = 0; row < count(); ++row)
        shown << item(row)->text();
    return shown;
}

std::optional<QString> ListBox::selectedText() const
{
    const int row = selectedRow();
    if (row < 0)
        return std::nullopt;
    return textAt(row);
}

void ListBox::setSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    if (!sorted_)
        return;
    QList<QListWidgetItem*> items;
    while (count() > 0)
        items << takeItem(0);
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return compareNames(a->data(kTextRole).toString(), b->data(kTextRole).toString()) < 0;
    });
    for (QListWidgetItem* entry : items)
        addItem(entry);
}

int ListBox::selectedRow() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::selectRow(int row)
{
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

template <typename Handle>
void ListBox::keepingSelection(Handle handle)
{
    const int before = selectedRow();
    handle();
    if (before >= 0 && before < count() && selectedRow() < 0)
        selectRow(before);
}

void ListBox::beginGesture(int rowBefore, bool clickOnEntry)
{
    gesture_ = true;
    gestureStartRow_ = rowBefore;
    gestureClickedEntry_ = clickOnEntry;
}

void ListBox::endGesture()
{
    gesture_ = false;
    const int row = selectedRow();
    if (row >= 0 && (gestureClickedEntry_ || row != gestureStartRow_))
        emit userSelected();
}

void ListBox::announceIfMoved(int rowBefore)
{
    const int row = selectedRow();
    if (row >= 0 && row != rowBefore)
        emit userSelected();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; the right one only opens a context menu.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    beginGesture(selectedRow(), indexAt(event->position().toPoint()).isValid());
    keepingSelection([&] { QListWidget::mousePressEvent(event); });
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The second click of a double-click selects anew only where it lands on
    // another entry than the first; Qt then hands it to mousePressEvent.
    beginGesture(selectedRow(), false);
    keepingSelection([&] { QListWidget::mouseDoubleClickEvent(event); });
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    const int rowBefore = selectedRow();
    keepingSelection([&] { QListWidget::mouseMoveEvent(event); });
    if (!gesture_)
        announceIfMoved(rowBefore);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int rowBefore = selectedRow();
    keepingSelection([&] { QListWidget::mouseReleaseEvent(event); });
    if (gesture_)
        endGesture();
    else
        announceIfMoved(rowBefore);
}

void ListBox::noteMenuRequest(const QEvent* event)
{
    if (event->type() == QEvent::ContextMenu)
        menuFromKeyboard_ = static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
}

bool ListBox::event(QEvent* event)
{
    noteMenuRequest(event);
    return QListWidget::event(event);
}

bool ListBox::viewportEvent(QEvent* event)
{
    noteMenuRequest(event);
    return QListWidget::viewportEvent(event);
}

QPoint ListBox::keyboardMenuPoint() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? visualRect(current).center() : QPoint(0, 0);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint point = keyboardMenuPoint();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, viewport()->mapTo(this, point),
                               viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    // Ctrl+Space toggles an entry's selection in Qt; here it changes nothing.
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    const int rowBefore = selectedRow();
    if (rowBefore < 0 && count() > 0) {
        if (startsAtTheFirstEntry(event->key())) {
            selectRow(0);
            event->accept();
            announceIfMoved(rowBefore);
            return;
        }
        // End, Page Down and type-ahead go on from the first entry.
        if (!currentIndex().isValid())
            selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    keepingSelection([&] { QListWidget::keyPressEvent(event); });
    announceIfMoved(rowBefore);
    // A key pressed while the mouse button is held is announced here, not again on release.
    if (gesture_)
        gestureStartRow_ = selectedRow();
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end)
{
    measureWidest(start, end);
    QListWidget::rowsInserted(parent, start, end);
}

void ListBox::reset()
{
    QListWidget::reset();
    widestEntry_.clear();
    widestWidth_ = 0;
}

void ListBox::measureWidest(int start, int end)
{
    QStringList texts;
    texts.reserve(end - start + 1);
    for (int row = start; row <= end; ++row)
        texts << item(row)->text();
    const WidestText widest = widestText(fontMetrics(), texts);
    if (widest.width > widestWidth_) {
        widestWidth_ = widest.width;
        widestEntry_ = widest.text;
    }
}
