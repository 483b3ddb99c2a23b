#pragma once

#include "Settings.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

// Asks the user for the password of the named table; nothing means cancel.
using PasswordPrompt = std::function<std::optional<QString>(const QString& tableName)>;

// The engine's session: resolves database names, lists tables, and holds the
// passwords of protected tables.
class TSession {
public:
    explicit TSession(Settings settings = {});

    // The tables of a database ("*.DB", any letter case), names as stored with
    // their extension, in the locale-aware case-insensitive order of names.
    // A name with ":", "\" or "/" is a directory; any other is an alias.
    QStringList GetTableNames(const QString& databaseName);

    // Remembers a password for every later access; an empty one is ignored.
    void AddPassword(const QString& password);

    // Without a prompt, a protected table that no held password opens fails.
    void setPasswordPrompt(PasswordPrompt prompt);

    // The directory a database name stands for.
    QString directoryOf(const QString& databaseName) const;

    // Files beside a table that belong to it (same base name), from one
    // listing of its directory.
    QStringList companionFiles(const QString& databaseName, const QString& tableName);

    // Returns once a held password fits the key; asks the prompt while none
    // does. Raises EngineError when the table stays locked.
    void unlock(const QString& tableName, std::uint32_t key);

private:
    struct Listing {
        QString directory;
        QStringList entries;
        QHash<QString, QStringList> byBaseName; // lower-cased base name -> file names
    };
    const Listing& listing(const QString& databaseName);

    Settings settings_;
    std::set<std::uint32_t> passwordKeys_;
    PasswordPrompt prompt_;
    std::optional<Listing> listing_;
};
