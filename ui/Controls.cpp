#include "Controls.h"

#include "ListBox.h"

#include <QPalette>

ListBox* makeList(QWidget* parent, const char* name, const char* hint, ListColour colour)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(QLatin1String(hint));
    // A screen reader names each list by what it holds, not by its kind.
    list->setAccessibleName(QLatin1String(hint));
    // The page paints itself in the window's colour (see CataloguePage); a
    // definition box takes that same role, so both follow the palette alike.
    // The list paints its background itself, under its frame, and leaves
    // the entries to the viewport: at a scale such as 1.5 the viewport's
    // edges round outwards, and a viewport that filled its background
    // would paint over the frame's sides.
    list->setBackgroundRole(colour == ListColour::Face ? QPalette::Window : QPalette::Base);
    list->setAutoFillBackground(true);
    list->viewport()->setBackgroundRole(list->backgroundRole());
    list->viewport()->setAutoFillBackground(false);
    return list;
}

QWidget* makePanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

void chainTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
