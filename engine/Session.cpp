/*
 * Turns database names into folders and keeps the listing of one folder at a time. A request goes
 * through directoryOf(), which takes a path as it stands and looks anything else up among the
 * aliases, and then through listing(), which reuses the held listing while the path is the same.
 * References and entry pointers taken from a listing therefore last only until another folder is
 * asked for, tableNames() is called or the directory is closed.
 */
#include "Session.h"

#include "EngineError.h"
#include "NameCollation.h"

#include "engine/folder/DatabaseListing.h"

#include <algorithm>

using namespace folder;

namespace {

// "." and ".." are folders too, as every program takes them.
bool namesDirectory(const QString& databaseName)
{
    return databaseName == QLatin1String(".") || databaseName == QLatin1String("..")
        || databaseName.contains(QLatin1Char(':')) || databaseName.contains(QLatin1Char('\\'))
        || databaseName.contains(QLatin1Char('/'));
}

QStringList sortedNames(const std::vector<const DirectoryEntry*>& entries)
{
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const DirectoryEntry* entry : entries)
        names << entry->name();
    // The comparison must be negative rather than merely non-zero, because std::sort needs a
    // strict ordering in which equal names do not precede each other.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    return names;
}

} // namespace

Session::Session(Settings settings) : settings_(std::move(settings))
{
    // The settings hold checksums already, so they go in by addKey() and are not hashed again.
    for (const std::uint32_t key : settings_.passwordKeys)
        keyring_.addKey(key);
}

// The header only declares DatabaseListing, whose full type is needed to destroy the listing.
Session::~Session() = default;

QString Session::directoryOf(const QString& databaseName) const
{
    if (namesDirectory(databaseName))
        return databaseName;
    if (const auto directory = settings_.directoryOfAlias(databaseName)) {
        // Opened, an empty path or one cut short at a NUL byte would name
        // some folder the alias never meant.
        if (directory->isEmpty() || directory->contains(QChar(0)))
            throw EngineError(QStringLiteral("The alias \"%1\" in %2 names no folder: its value is %3. Give it "
                                             "the folder that holds the tables.")
                                  .arg(databaseName, settings_.sourceFile,
                                       directory->isEmpty() ? QStringLiteral("empty")
                                                            : QStringLiteral("cut short by a NUL character")));
        return *directory;
    }
    throw EngineError(QStringLiteral("\"%1\" is not a known alias. Define it in the [Aliases] section of %2 "
                                     "(for example %1=/path/to/tables), or give the directory that holds "
                                     "the tables instead.")
                          .arg(databaseName, settings_.sourceFile),
                      {databaseName, settings_.sourceFile});
}

const DatabaseListing& Session::listing(const QString& databaseName)
{
    const QString path = directoryOf(databaseName);
    // The new listing is built before the old one is released, so if building it throws, the old
    // one stays in place.
    if (!listing_ || listing_->directory().path() != path)
        listing_ = std::make_unique<DatabaseListing>(path);
    return *listing_;
}

FolderFiles Session::folderFiles(const QString& databaseName)
{
    const DatabaseListing& folder = listing(databaseName);
    // The pointers refer to entries of the held listing, which stays put until the names have been
    // copied out below.
    std::vector<const DirectoryEntry*> lockFiles;
    for (const DirectoryEntry& entry : folder.directory().entries()) {
        if (isEngineLockFileName(entry.name()))
            lockFiles.push_back(&entry);
    }
    return {sortedNames(folder.otherFiles()), sortedNames(lockFiles)};
}

QStringList Session::tableNames(const QString& databaseName)
{
    listing_.reset(); // every listing request sees the directory as it is now
    QStringList names;
    for (const TableFiles& table : listing(databaseName).tables())
        names.append(table.name);
    return names;
}

void Session::closeDirectory()
{
    listing_.reset();
}
