/*
 * Collects the names in a directory, through the C directory calls on Unix and through QDir
 * elsewhere. On both paths a directory that cannot be opened for listing ends in the same
 * EngineError.
 */
#include "DirectoryListing.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

[[noreturn]] void unreadable(const QString& directory)
{
    throw EngineError(QStringLiteral("Cannot read the database directory \"%1\": permission denied.").arg(directory));
}

} // namespace

QStringList listDirectory(const QString& directory)
{
    QStringList names;
#ifdef Q_OS_UNIX
    // A large database holds tens of thousands of files: read the entries
    // directly rather than building file information for each.
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir)
        unreadable(directory);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Matches exactly "." and "..": a hidden name such as ".a" fails at its second character
        // and is kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // Decoded into its own string at once, since the next readdir may overwrite the entry.
        names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
#else
    const QDir dir(directory);
    if (!dir.isReadable())
        unreadable(directory);
    names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
#endif
    return names;
}
