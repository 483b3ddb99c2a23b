/*
 * Fixes where a tab widget's tabs, frame and pages lie, and leaves all other measuring and drawing
 * to the base style.
 */
#include "PageControlStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

// The proxy takes ownership of its base style, so it gets a new instance, not the application's
// own.
PageControlStyle::PageControlStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

QRect PageControlStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect control = option->rect;
    switch (element) {
    // A control of 632 x 453 leaves pages of 624 x 425, starting at (4, 24).
    case SE_TabWidgetTabContents: return control.adjusted(kBorder, kTabRowHeight, -kBorder, -kBorder);
    case SE_TabWidgetTabPane:
        // The frame around the pages; the tabs overlap its top edge.
        return control.adjusted(0, kTabRowHeight - kBorder / 2, 0, 0);
    case SE_TabWidgetTabBar: {
        QRect tabs = QProxyStyle::subElementRect(element, option, widget);
        tabs.setHeight(std::min(tabs.height(), kTabRowHeight));
        // A bar 20 pixels high starts at y = 4, so its bottom meets the pages.
        tabs.moveTop(kTabRowHeight - tabs.height());
        return tabs;
    }
    default: return QProxyStyle::subElementRect(element, option, widget);
    }
}
