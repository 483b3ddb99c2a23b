/*
 * Turns native path bytes into text and back. Where encoding the text would not give the same
 * bytes, pathFromNative records them in a table shared under a mutex, and nativePathOf looks there
 * before encoding.
 */
#include "engine/NativePath.h"

#include "FileNameText.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace {

// Only paths whose decoded form loses bytes are here: a handful at most.
struct RememberedPaths {
    QMutex mutex;
    QHash<QString, QByteArray> bytesByPath;
};

RememberedPaths& rememberedPaths()
{
    static RememberedPaths paths;
    return paths;
}

} // namespace

QString pathFromNative(const QByteArray& nativePath)
{
    const QString path = folder::fileNameText(nativePath);
    // The byte E8 alone becomes the four characters \xE8, which encode as four bytes, not one: the
    // original must be remembered.
    if (QFile::encodeName(path) != nativePath) {
        RememberedPaths& remembered = rememberedPaths();
        const QMutexLocker lock(&remembered.mutex);
        remembered.bytesByPath.insert(path, nativePath);
    }
    return path;
}

QByteArray nativePathOf(const QString& path)
{
    RememberedPaths& remembered = rememberedPaths();
    {
        const QMutexLocker lock(&remembered.mutex);
        const auto it = remembered.bytesByPath.constFind(path);
        if (it != remembered.bytesByPath.cend())
            return *it;
    }
    return QFile::encodeName(path);
}

std::filesystem::path fileSystemPathOf(const QString& path)
{
    const QByteArray native = nativePathOf(path);
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(native.constData()), std::size_t(native.size())));
}

// Follows a chain of links to its end, or to the first path that is missing or unreadable. After
// 40 hops, as in a loop of links, it returns wherever it stands.
std::filesystem::path linkEnd(std::filesystem::path at)
{
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error)))
            return at;
        const fs::path next = fs::read_symlink(at, error);
        if (error)
            return at;
        // A relative target counts from the link's own directory: /a/b pointing to c gives /a/c.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}
