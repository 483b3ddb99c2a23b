#pragma once

#include <QByteArrayView>
#include <functional>
#include <stdexcept>
#include <vector>

namespace settings {

// The syntax of a settings file (the README shows it to users):
//  - a line is blank, a comment (";" or "#" as its first character other
//    than a blank), a section "[Name]", or "KEY=VALUE"; anything else is an
//    error; blanks are spaces and tabs; a UTF-8 byte-order mark is skipped;
//  - section and key names are compared ignoring the case of ASCII letters;
//  - a value is a comma-separated list of items; an item is trimmed of
//    blanks unless it is double-quoted; inside quotes every character
//    stands for itself (commas, semicolons, "#", backslashes, blanks
//    included) except a doubled quote "", which stands for one quote; only
//    blanks and a comma may follow the closing quote.

// A line that breaks the syntax. The message says how and gives the line's
// number, never its text: the line may hold a password.
class SettingsSyntaxError : public std::runtime_error {
public:
    SettingsSyntaxError(int line, const char* problem) : std::runtime_error(problem), line_(line) { }
    int line() const { return line_; }

private:
    int line_;
};

// One KEY=VALUE line; the views point into the file's text.
struct SettingsEntry {
    QByteArrayView section; // the last section named above it; empty above the first
    QByteArrayView key;
    QByteArrayView value; // everything after the first "=", untrimmed
    int line = 0;
};

// The KEY=VALUE lines of a settings file's text, in order.
std::vector<SettingsEntry> settingsEntries(QByteArrayView text);

// Whether two section or key names are the same.
bool sameSettingsName(QByteArrayView a, QByteArrayView b);

// Calls visit with each item of the entry's value, quotes taken off; an empty
// value is one empty item. An item is shown only for the length of its call:
// a quoted one is unquoted into a buffer that is wiped afterwards.
void forEachListItem(const SettingsEntry& entry, const std::function<void(QByteArrayView item)>& visit);

} // namespace settings
