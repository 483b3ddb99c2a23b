#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class ListBox;

// Shows a failure that reached a handler's boundary.
using FailureReport = std::function<void(const QString& message)>;

// The error boundary every handler runs behind: a failure inside a handler
// is shown by the report and the program runs on. No exception leaves run().
class HandlerBoundary {
public:
    void setReport(FailureReport report) { report_ = std::move(report); }
    void run(const std::function<void()>& body) const;

    // The handler pattern: busy cursor, guarded region, emptying of the
    // dependent lists (deepest first), repaint step, then the body.
    void runListHandler(std::initializer_list<ListBox*> dependents, const std::function<void()>& body) const;

private:
    FailureReport report_;
};

// Steps of that pattern, for the handlers that take them one by one.

// Empties the lists, in the order given (the deepest first).
void emptyLists(std::initializer_list<ListBox*> lists);

// Lets the emptied lists repaint; user input waits until the handler ends.
void repaintStep();
