#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class ListBox;

// Shows a failure that reached a handler's boundary.
using FailureReport = std::function<void(const QString& message)>;

// The hourglass for as long as it lives; on every way out the cursor goes
// back to the default, not to whatever was in force before.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Lets the emptied lists repaint; user input waits until the handler ends.
void repaintStep();

// Empties the lists, in the order given (the deepest first).
void emptyLists(std::initializer_list<ListBox*> lists);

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
