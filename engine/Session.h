#pragma once

#include "PasswordKeyring.h"
#include "Settings.h"

#include <QStringList>
#include <memory>

namespace folder {
class DatabaseListing;
}

// What a database folder holds beyond its tables, by file name, in the order
// of names.
struct FolderFiles {
    QStringList otherFiles; // files that belong to no table
    QStringList lockFiles; // the original engine's lock files
};

// The engine's session: resolves database names, lists a database's tables
// and holds the passwords of protected tables.
class Session {
public:
    // The passwords of the settings open protected tables from the start.
    explicit Session(Settings settings = {});
    ~Session();

    // The tables of a database ("*.DB", any letter case), names as listed with
    // their extension, in the locale-aware case-insensitive order of names.
    // A name with ":", "\" or "/" is a directory; any other is an alias.
    QStringList tableNames(const QString& databaseName);

    // Remembers a password for every later access; an empty one is ignored.
    void addPassword(const QString& password) { keyring_.add(password); }

    // Without a prompt, a protected table that no held password opens fails.
    void setPasswordPrompt(PasswordPrompt prompt) { keyring_.setPrompt(std::move(prompt)); }
    PasswordKeyring& keyring() { return keyring_; }

    // The directory a database name stands for.
    QString directoryOf(const QString& databaseName) const;

    // The database's directory and tables, listed on first use.
    const folder::DatabaseListing& listing(const QString& databaseName);

    // What the database's folder holds beyond its tables, as listed.
    FolderFiles folderFiles(const QString& databaseName);

    // Lets go of the open directory and its listing once reading is done.
    void closeDirectory();

private:
    Settings settings_;
    PasswordKeyring keyring_;
    std::unique_ptr<folder::DatabaseListing> listing_;
};
