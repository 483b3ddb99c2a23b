#pragma once

#include <QLayout>
#include <QRect>
#include <vector>

// How a control follows its parent when the parent changes size.
enum class Placement {
    DockLeft, // full height, fixed width, at the left edge
    DockRight, // full height, fixed width, at the right edge
    DockBottom, // full width, fixed height, at the bottom edge
    Fill, // the area the docked controls leave
    Floating, // fixed size; its centre keeps its fraction of the parent
    TopAndBottom, // fixed width, top and bottom gap; floating horizontally
    TopRightBottom, // fixed width and right gap; fixed top and bottom gap
};

// Places each control by its placement from its geometry at the parent's
// initial size, on every resize. Docked controls are placed in the order
// they were added, each taking its strip from what the earlier ones left.
// Where the screen's scale is not whole (1.5), a control is moved back by
// at most a few pixels to begin on a whole screen pixel, so that its frame
// is drawn whole.
class PlacementLayout : public QLayout {
public:
    PlacementLayout(QWidget* parent, QSize initialParentSize);
    ~PlacementLayout() override;

    void addWidget(QWidget* widget, Placement placement, QRect initialGeometry);

    // Where a control of that placement goes inside the given parent area.
    static QRect place(Placement placement, QRect initial, QSize initialParent, QRect free, QSize parent);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    QSize sizeHint() const override { return initialParentSize_; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override;

private:
    struct Item {
        QLayoutItem* item;
        Placement placement;
        QRect initial;
    };
    QSize initialParentSize_;
    std::vector<Item> items_;
};
