#pragma once

#include "DatabaseDirectory.h"
#include "Settings.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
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

    // The database's directory, listed and opened on first use.
    const DatabaseDirectory& directory(const QString& databaseName);

    // The table's file and the files beside it that share its base name, in
    // any letter case, from that one listing of its directory.
    const QStringList& filesOfTable(const QString& databaseName, const QString& tableName);

    // Lets go of the open directory and its listing once reading is done.
    void closeDirectory();

    // Returns once a held password fits the key; asks the prompt while none
    // does. Raises EngineError when the table stays locked.
    void unlock(const QString& tableName, std::uint32_t key);

private:
    struct Listing {
        std::unique_ptr<DatabaseDirectory> directory;
        QHash<QString, QStringList> byBaseName; // lower-cased base name -> file names
    };
    const Listing& listing(const QString& databaseName);

    Settings settings_;
    std::set<std::uint32_t> passwordKeys_;
    PasswordPrompt prompt_;
    std::optional<Listing> listing_;
};
