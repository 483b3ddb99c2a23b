#pragma once

#include <QProxyStyle>

// The page control's frame, the same under every platform style: a tab row
// 24 pixels high above the pages and a 4-pixel border on the other three
// sides, so that the pages' area is the control's size less 8 x 28 pixels
// (624 x 425 in the initial window) and the placement of every control
// holds to the pixel. Everything else is drawn by the application's style.
class PageControlStyle : public QProxyStyle {
public:
    static constexpr int kTabRowHeight = 24;
    static constexpr int kBorder = 4;

    PageControlStyle();

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
};
