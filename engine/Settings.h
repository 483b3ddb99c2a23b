#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The program's settings: aliases that name database directories, and the
// passwords of protected tables. They live in one INI file in the user's
// configuration folder (Tessarune/Tessarune.conf), with the system folders as
// fallback.
struct Settings {
    QMap<QString, QString> aliases; // alias name -> directory
    QStringList TablePasswords;
    QString sourceFile; // the user's settings file, for messages

    std::optional<QString> directoryOfAlias(const QString& alias) const;
};

// Reads the settings from the standard configuration folders.
Settings loadSettings();

// Reads the settings from the given files, the first one taking precedence.
// Raises EngineError when a file holding TablePasswords can be read by
// anyone but its owner.
Settings loadSettingsFrom(const QStringList& files);
