#pragma once

#include "SecretBuffer.h"

#include <QString>
#include <optional>

namespace settings {

// One settings file as read, and whether anyone but its owner can read it:
// a file that does may not hold passwords.
struct SettingsFileText {
    SecretBuffer bytes;
    bool readableByOthers = false;
};

// Reads one settings file whole, as it may hold passwords: nothing when it
// does not exist. It is opened without waiting (a named pipe in its place
// cannot hold up the start) and only a regular file is read. What it says
// decides which folders are opened, so it must belong to the user or to root
// and be writable by its owner alone. Raises EngineError naming the file and
// the cause when it is anything else, cannot be read, is implausibly large,
// belongs to another user or can be changed by others.
std::optional<SettingsFileText> readSettingsFile(const QString& path);

} // namespace settings
