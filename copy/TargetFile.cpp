/*
 * Judges what lies at the path a copy is to write to, without changing anything there.
 * lookAtTarget examines the name itself first, then the place it resolves to, and opens that place
 * only when it is a regular file, to compare its first bytes. lookAgain repeats the judgement on
 * the place found earlier, so that a caller can notice what changed between two looks.
 */
#include "TargetFile.h"

#include "engine/NativePath.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The first 16 bytes of every SQLite database, its NUL included.
constexpr std::array<char, 16> kSqliteHeader{'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                             'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
QString pathText(const fs::path& path)
{
    return pathFromNative(QByteArray::fromStdString(path.native()));
}

// A regular file is judged by its first bytes; it is opened so that nothing
// put in its place meanwhile (a pipe, a link) blocks or is followed.
TargetFile::Kind regularFileKind(const fs::path& place, QString& detail)
{
    const int file = ::open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        detail = QString::fromLocal8Bit(std::strerror(errno));
        return TargetFile::Kind::Unreadable;
    }
    struct stat status { };
    std::array<char, kSqliteHeader.size()> head{};
    const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t got = regular ? ::pread(file, head.data(), head.size(), 0) : -1;
    // Kept before close, which may overwrite the errno that the detail below is made from.
    const int error = errno;
    ::close(file);
    if (!regular)
        return TargetFile::Kind::OtherFile;
    if (got < 0) {
        detail = QString::fromLocal8Bit(std::strerror(error));
        return TargetFile::Kind::Unreadable;
    }
    // An empty file counts as a database, as SQLite itself takes a file of no bytes for a new one.
    // A file of 5 bytes, or one whose first 16 differ anywhere from the header, ends as OtherFile
    // and so is not takeable.
    if (got == 0 || (std::size_t(got) == head.size() && head == kSqliteHeader))
        return TargetFile::Kind::Database;
    return TargetFile::Kind::OtherFile;
}

TargetFile::Kind kindOf(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory: return TargetFile::Kind::Directory;
    case fs::file_type::block:
    case fs::file_type::character: return TargetFile::Kind::Device;
    case fs::file_type::fifo: return TargetFile::Kind::Fifo;
    case fs::file_type::socket: return TargetFile::Kind::Socket;
    default: return TargetFile::Kind::OtherFile;
    }
}

} // namespace

QString resolvedPath(const QString& path)
{
    std::error_code error;
    const fs::path given = fs::absolute(fileSystemPathOf(path), error);
    // weakly_canonical resolves the part of the path that exists and appends the rest, so a file
    // not made yet still gets a full place. If it fails, only the text is tidied and links stay
    // unresolved.
    const fs::path resolved = fs::weakly_canonical(given, error);
    return pathText(error ? given.lexically_normal() : resolved);
}

TargetFile lookAtTarget(const QString& path)
{
    TargetFile file;
    file.path = path;
    const fs::path given = fileSystemPathOf(path);
    std::error_code error;
    const fs::file_status named = fs::symlink_status(given, error);
    file.link = fs::is_symlink(named);
    file.place = resolvedPath(file.link ? pathText(linkEnd(given)) : path);
    // Tested before error, since a missing name may set error too; the other way round, a free
    // path could come out as Unreadable.
    if (named.type() == fs::file_type::not_found)
        return file;
    if (error) {
        file.kind = TargetFile::Kind::Unreadable;
        file.detail = QString::fromLocal8Bit(error.message());
        return file;
    }
    const fs::path place = fileSystemPathOf(file.place);
    const fs::file_status reached = fs::status(place, error);
    if (reached.type() == fs::file_type::not_found) {
        file.kind = TargetFile::Kind::Nowhere;
    } else if (error) {
        file.kind = TargetFile::Kind::Unreadable;
        file.detail = QString::fromLocal8Bit(error.message());
    } else if (reached.type() == fs::file_type::regular) {
        file.kind = regularFileKind(place, file.detail);
    } else {
        file.kind = kindOf(reached.type());
    }
    return file;
}

TargetFile lookAgain(const TargetFile& before)
{
    TargetFile now = lookAtTarget(before.place);
    now.path = before.path;
    // place has its links resolved already, so this look alone would forget that the path given
    // was a link.
    now.link = now.link || before.link;
    return now;
}
