#pragma once

#include <QStringList>

// A list of names kept in the shared name order with no two entries equal:
// of names that compare equal, the one added first stays.
class SortedNameList {
public:
    SortedNameList() = default;
    // Builds the list as if the names were added one by one in this order.
    explicit SortedNameList(const QStringList& namesInAddingOrder);

    const QStringList& names() const { return names_; }

private:
    QStringList names_;
};
