/*
 * Resolves database names to directories, keeps one directory listing in memory and collects
 * password checksums. Each lookup goes through listing(), which turns the name into a path and
 * lists that directory again only when the path differs from the one held. References handed out
 * point into this listing, so they end when another directory is listed, when table names are
 * requested or when the directory is closed.
 */
#include "TSession.h"

#include "EngineError.h"
#include "FileNames.h"
#include "NameCollation.h"
#include "PasswordChecksum.h"

#include <algorithm>

namespace {

bool namesDirectory(const QString& databaseName)
{
    return databaseName.contains(QLatin1Char(':')) || databaseName.contains(QLatin1Char('\\'))
        || databaseName.contains(QLatin1Char('/'));
}

} // namespace

TSession::TSession(Settings settings) : settings_(std::move(settings)) { }

QString TSession::directoryOf(const QString& databaseName) const
{
    // A path such as "C:\data" is returned as given, without looking for an alias.
    if (namesDirectory(databaseName))
        return databaseName;
    if (const auto directory = settings_.directoryOfAlias(databaseName))
        return *directory;
    throw EngineError(QStringLiteral("\"%1\" is not a known alias. Define it in the [Aliases] section of %2 "
                                     "(for example %1=/path/to/tables), or give the directory that holds "
                                     "the tables instead.")
                          .arg(databaseName, settings_.sourceFile));
}

// The listing held is replaced only after the new one is complete, so an exception while listing
// leaves the old one in place.
const TSession::Listing& TSession::listing(const QString& databaseName)
{
    const QString path = directoryOf(databaseName);
    if (listing_ && listing_->directory->path() == path)
        return *listing_;
    Listing fresh;
    fresh.directory = std::make_unique<DatabaseDirectory>(path);
    // Files are grouped under one key: "Os.DB" and "OS.PX" both go under "os".
    for (const QString& entry : fresh.directory->entries())
        fresh.byBaseName[lowerBaseNameOf(entry)].append(entry);
    listing_ = std::move(fresh);
    return *listing_;
}

const DatabaseDirectory& TSession::directory(const QString& databaseName)
{
    return *listing(databaseName).directory;
}

void TSession::closeDirectory()
{
    listing_.reset();
}

QStringList TSession::GetTableNames(const QString& databaseName)
{
    listing_.reset(); // every listing request sees the directory as it is now
    QStringList tables;
    for (const QString& entry : listing(databaseName).directory->entries()) {
        if (extensionOf(entry).compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
            tables.append(entry);
    }
    std::stable_sort(tables.begin(), tables.end(),
                     [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    return tables;
}

const QStringList& TSession::filesOfTable(const QString& databaseName, const QString& tableName)
{
    // Static, so that a reference to it outlives the call when no file matches.
    static const QStringList none;
    const Listing& files = listing(databaseName);
    const auto it = files.byBaseName.constFind(lowerBaseNameOf(tableName));
    return it == files.byBaseName.cend() ? none : *it;
}

void TSession::AddPassword(const QString& password)
{
    // Only the checksum is kept; the set absorbs repeated passwords.
    if (!password.isEmpty())
        passwordKeys_.insert(paradox::passwordChecksum(password.toLatin1()));
}

void TSession::setPasswordPrompt(PasswordPrompt prompt)
{
    prompt_ = std::move(prompt);
}

void TSession::unlock(const QString& tableName, std::uint32_t key)
{
    // A wrong answer stays in the set and the prompt is called again, until the key is found or
    // the prompt returns nothing.
    while (!passwordKeys_.contains(key)) {
        if (!prompt_)
            throw PasswordRequired(tableName);
        const std::optional<QString> password = prompt_(tableName);
        if (!password)
            throw EngineError(QStringLiteral("%1: the password prompt was cancelled, so the table cannot be read.")
                                  .arg(tableName));
        AddPassword(*password);
    }
}
