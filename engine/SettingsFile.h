#pragma once

#include "SecretBuffer.h"

#include <QString>
#include <optional>

// Reads one settings file whole, as it may hold passwords: nothing when it
// does not exist. It is opened without waiting (a named pipe in its place
// cannot hold up the start) and only a regular file is read. Raises
// EngineError naming the file and the cause when it is anything else, cannot
// be read, is implausibly large, or can be read by anyone but its owner.
std::optional<SecretBuffer> readSettingsFile(const QString& path);
