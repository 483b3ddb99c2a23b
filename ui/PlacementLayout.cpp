#include "PlacementLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <cmath>

namespace {

// Keeps the centre at the same fraction of the parent's extent.
int floatingStart(int initialStart, int length, int initialExtent, int extent)
{
    const int centre = initialStart + length / 2;
    const int newCentre = int(std::lround(double(centre) * extent / initialExtent));
    return newCentre - length / 2;
}

// A widget gets its rectangle as it is: Qt's own widget item would cut off
// what reaches past the parent's edge, and a floating control keeps its size.
void setItemGeometry(QLayoutItem& item, const QRect& rect)
{
    if (QWidget* widget = item.widget())
        widget->setGeometry(rect);
    else
        item.setGeometry(rect);
}

// The nearest position at or before start that falls on a whole pixel of
// the screen. At a scale such as 1.5 a control at an odd position begins
// half-way into a screen pixel, and the side of its frame drawn there is
// lost; a pixel further on it keeps its whole frame. At whole scales every
// position stays as it is.
int onWholeScreenPixel(int start, qreal ratio)
{
    constexpr int kFarthest = 8;
    for (int position = start; position > start - kFarthest; --position) {
        const qreal onScreen = position * ratio;
        if (std::abs(onScreen - std::round(onScreen)) < 1e-6)
            return position;
    }
    return start;
}

bool isDocked(Placement placement)
{
    return placement == Placement::DockLeft || placement == Placement::DockRight || placement == Placement::DockBottom;
}

} // namespace

PlacementLayout::PlacementLayout(QWidget* parent, QSize initialParentSize)
    : QLayout(parent), initialParentSize_(initialParentSize)
{
    setContentsMargins(0, 0, 0, 0);
}

PlacementLayout::~PlacementLayout()
{
    for (Item& item : items_)
        delete item.item;
}

void PlacementLayout::addWidget(QWidget* widget, Placement placement, QRect initialGeometry)
{
    addChildWidget(widget);
    items_.push_back({new QWidgetItem(widget), placement, initialGeometry});
    widget->setGeometry(initialGeometry);
    invalidate();
}

void PlacementLayout::addItem(QLayoutItem* item)
{
    items_.push_back({item, Placement::Floating, item->geometry()});
}

QLayoutItem* PlacementLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[std::size_t(index)].item : nullptr;
}

QLayoutItem* PlacementLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[std::size_t(index)].item;
    items_.erase(items_.begin() + index);
    return item;
}

QRect PlacementLayout::place(Placement placement, QRect initial, QSize initialParent, QRect free, QSize parent)
{
    const int bottomGap = initialParent.height() - (initial.y() + initial.height());
    const int stretchedHeight = parent.height() - initial.y() - bottomGap;
    switch (placement) {
    case Placement::DockLeft: return {free.left(), free.top(), initial.width(), free.height()};
    case Placement::DockRight: return {free.right() + 1 - initial.width(), free.top(), initial.width(), free.height()};
    case Placement::DockBottom:
        return {free.left(), free.bottom() + 1 - initial.height(), free.width(), initial.height()};
    case Placement::Fill: return free;
    case Placement::Floating:
        return {floatingStart(initial.x(), initial.width(), initialParent.width(), parent.width()),
                floatingStart(initial.y(), initial.height(), initialParent.height(), parent.height()), initial.width(),
                initial.height()};
    case Placement::TopAndBottom:
        return {floatingStart(initial.x(), initial.width(), initialParent.width(), parent.width()), initial.y(),
                initial.width(), stretchedHeight};
    case Placement::TopRightBottom: {
        const int rightGap = initialParent.width() - (initial.x() + initial.width());
        return {parent.width() - rightGap - initial.width(), initial.y(), initial.width(), stretchedHeight};
    }
    }
    return initial;
}

void PlacementLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect free(QPoint(0, 0), rect.size());
    const auto shrink = [&free](Placement placement, const QRect& taken) {
        if (placement == Placement::DockLeft)
            free.setLeft(taken.right() + 1);
        else if (placement == Placement::DockRight)
            free.setRight(taken.left() - 1);
        else if (placement == Placement::DockBottom)
            free.setBottom(taken.top() - 1);
    };
    const qreal ratio = parentWidget() ? parentWidget()->devicePixelRatioF() : 1.0;
    // Docked controls first, in their order; then the rest, which may fill
    // what the docked ones left.
    for (int pass = 0; pass < 2; ++pass) {
        for (Item& item : items_) {
            if (isDocked(item.placement) != (pass == 0))
                continue;
            const QRect local = place(item.placement, item.initial, initialParentSize_, free, rect.size());
            const QPoint start(onWholeScreenPixel(local.x(), ratio), onWholeScreenPixel(local.y(), ratio));
            setItemGeometry(*item.item, QRect(start, local.size()).translated(rect.topLeft()));
            if (pass == 0)
                shrink(item.placement, local);
        }
    }
}
