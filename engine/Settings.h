#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The program's settings: aliases that name database directories, and the
// passwords of protected tables. They live in one INI file in the user's
// configuration folder (Tessarune/Tessarune.conf), with the system folders as
// fallback; the README gives its syntax.
struct Settings {
    // Alias name -> directory; a relative directory is taken from the folder
    // of the settings file that defines it.
    QMap<QString, QString> aliases;
    // The checksums of TablePasswords, as protected tables store them. The
    // passwords themselves are never held: each one is turned into its
    // checksum as the file is read, and the file's bytes are wiped.
    std::vector<std::uint32_t> passwordKeys;
    QString sourceFile; // the user's settings file, for messages
    QStringList notes; // what was found and not used, and why

    std::optional<QString> directoryOfAlias(const QString& alias) const;
};

// Reads the settings from the standard configuration folders.
Settings loadSettings();

// Reads the settings from the given files, the first one taking precedence;
// a file that does not exist is passed over. The first is the user's own
// file; the others are the system's, which serve every user: passwords in
// them are not used, and a note says so. Raises EngineError naming the file
// when one is not a regular file, cannot be read, belongs to another user
// than the user or root, can be changed by anyone but its owner, breaks the
// syntax, or is the user's own, holds passwords and can be read by others.
Settings loadSettingsFrom(const QStringList& files);
