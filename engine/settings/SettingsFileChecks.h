#pragma once

#include <QString>

namespace settings {

// What both versions of readSettingsFile (SettingsFile_posix.cpp,
// SettingsFile_qt.cpp; CMake builds one) require of a settings file, each
// raising EngineError that names the file and the cause.

// A settings file is a few lines; anything this large is something else.
constexpr qint64 kMaxSettingsSize = 1024 * 1024;

[[noreturn]] void cannotReadSettings(const QString& path, const QString& reason);
void requireWritableByOwnerOnly(const QString& path, bool writableByOthers);
void requireSettingsSize(const QString& path, qint64 size);

} // namespace settings
