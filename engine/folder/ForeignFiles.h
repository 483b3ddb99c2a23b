#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace folder {

// Folders of Paradox tables also hold other programs' files under the same
// extensions: Windows thumbnail caches and SQLite databases named *.db,
// macOS metadata files beside every file, images named *.xcf. Each of them
// starts with a signature no Paradox file has.

// What kind of file the first bytes show, as words for a message ("an SQLite
// database"); nothing when they carry none of those signatures.
std::optional<QString> foreignFileKind(const QByteArray& firstBytes);

} // namespace folder
