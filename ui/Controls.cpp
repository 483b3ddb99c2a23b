#include "Controls.h"

#include "ListBox.h"

#include <QPalette>

ListBox* makeList(QWidget* parent, const char* name, const char* hint, ListColour colour)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(QLatin1String(hint));
    // The page paints itself in the window's colour (see CataloguePage); a
    // definition box takes that same role, so both follow the palette alike.
    if (colour == ListColour::Face)
        list->viewport()->setBackgroundRole(QPalette::Window);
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
