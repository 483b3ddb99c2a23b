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

// Runs a handler body; a failure inside it is shown by the report and the
// program runs on. No exception ever leaves this function.
void runGuarded(const std::function<void()>& body, const FailureReport& report);
