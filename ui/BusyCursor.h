#pragma once

// The hourglass for as long as it lives; on every way out the cursor goes
// back to the default, not to whatever was in force before.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
