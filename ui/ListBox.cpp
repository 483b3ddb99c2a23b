#include "ListBox.h"

#include "engine/NameCollation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void ListBox::addEntry(const QString& text)
{
    if (!sorted_) {
        addItem(text);
        return;
    }
    int low = 0, high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (compareNames(item(middle)->text(), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    insertItem(low, text);
}

void ListBox::addEntries(const QStringList& texts)
{
    if (sorted_) {
        for (const QString& text : texts)
            addEntry(text);
    } else {
        addItems(texts);
    }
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
        texts << item(row)->text();
    return texts;
}

std::optional<QString> ListBox::selectedText() const
{
    const QListWidgetItem* current = currentItem();
    if (!current || !current->isSelected())
        return std::nullopt;
    return current->text();
}

void ListBox::setSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    if (!sorted_)
        return;
    QStringList texts = entries();
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    clear();
    addItems(texts);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; the right one just opens a context menu.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint()))
        emit userSelected();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int rowBefore = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() >= 0 && currentRow() != rowBefore) {
        setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
        emit userSelected();
    }
}
