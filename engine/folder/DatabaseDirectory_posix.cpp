// A database directory through the POSIX calls. The start-up reads thousands
// of files, so this goes straight to the system: the directory is listed once
// and kept open, and each file is opened relative to it by the bytes its name
// was listed as, read in as few calls as the header needs, and closed.
#include "DatabaseDirectory.h"
#include "SystemDirectory.h"

#include "engine/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folder {

namespace {

[[noreturn]] void raiseFailure(int error)
{
    raiseFileFault({FileFault::Kind::Failed, std::strerror(error)});
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

class PosixFile final : public SystemFile {
public:
    explicit PosixFile(int descriptor) : descriptor_(descriptor) { }
    ~PosixFile() override { ::close(descriptor_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::uint64_t size() override
    {
        struct stat status { };
        if (::fstat(descriptor_, &status) != 0)
            raiseFailure(errno);
        if (S_ISDIR(status.st_mode))
            raiseFileFault({FileFault::Kind::Directory, {}});
        return std::uint64_t(std::max<off_t>(status.st_size, 0));
    }

    std::size_t read(char* into, std::size_t count) override
    {
        for (;;) {
            const ssize_t got = ::read(descriptor_, into, count);
            if (got >= 0)
                return std::size_t(got);
            if (errno == EISDIR)
                raiseFileFault({FileFault::Kind::Directory, {}});
            if (errno != EINTR)
                raiseFailure(errno);
        }
    }

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) override
    {
        for (;;) {
            const ssize_t got = ::pread(descriptor_, into, count, off_t(offset));
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                raiseFailure(errno);
        }
    }

private:
    int descriptor_;
};

class PosixDirectory final : public SystemDirectory {
public:
    PosixDirectory(DIR* stream, const std::vector<DirectoryEntry>& entries) : stream_(stream), entries_(entries) { }
    ~PosixDirectory() override { ::closedir(stream_); }
    PosixDirectory(const PosixDirectory&) = delete;
    PosixDirectory& operator=(const PosixDirectory&) = delete;

    std::unique_ptr<SystemFile> open(std::size_t entry) const override
    {
        const char* const name = entries_[entry].nativeName().data();
        // Without waiting, so that a pipe named like a table cannot block the
        // start.
        const int descriptor = ::openat(::dirfd(stream_), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            const int openError = errno;
            if (openError != ENOENT)
                raiseFailure(openError);
            // A link to nothing is still listed; a removed file is not.
            struct stat link { };
            const bool listed = ::fstatat(::dirfd(stream_), name, &link, AT_SYMLINK_NOFOLLOW) == 0;
            raiseFileFault(
                {listed ? FileFault::Kind::DanglingLink : FileFault::Kind::Missing, std::strerror(openError)});
        }
        auto file = std::make_unique<PosixFile>(descriptor);
        // A pipe opened without waiting reads as empty: it is named as what it
        // is, not taken for a file of no bytes.
        if (struct stat status{}; ::fstat(descriptor, &status) == 0 && !S_ISREG(status.st_mode)) {
            if (S_ISDIR(status.st_mode))
                raiseFileFault({FileFault::Kind::Directory, {}});
            raiseFileFault({FileFault::Kind::NotRegular,
                            S_ISFIFO(status.st_mode)       ? "it is a named pipe, not a file"
                                : S_ISSOCK(status.st_mode) ? "it is a socket, not a file"
                                                           : "it is a device, not a file"});
        }
        return file;
    }

    std::optional<std::uint64_t> fileLength(std::size_t entry) const override
    {
        struct stat status { };
        if (::fstatat(::dirfd(stream_), entries_[entry].nativeName().data(), &status, 0) != 0)
            return std::nullopt;
        return std::uint64_t(status.st_size);
    }

private:
    DIR* stream_;
    const std::vector<DirectoryEntry>& entries_;
};

// About as many entries as a directory of that size holds, or more: file
// systems give a directory a size that grows with its entries, at 16 or more
// bytes each. Room reserved beyond what is used costs nothing, since memory
// that is never written is never handed out, while growing the list step by
// step would write it twice over.
std::size_t likelyEntryCount(const struct stat& directory)
{
    constexpr std::size_t kFewestBytesPerEntry = 16;
    constexpr std::size_t kMostReserved = 1 << 20;
    return std::min(std::size_t(std::max<off_t>(directory.st_size, 0)) / kFewestBytesPerEntry, kMostReserved);
}

} // namespace

std::unique_ptr<SystemDirectory> openSystemDirectory(const QString& path, NameArena& names,
                                                     std::vector<DirectoryEntry>& entries)
{
    // By the bytes the path was given as (NativePath.h).
    const QByteArray nativePath = nativePathOf(path);
    struct stat status { };
    if (::stat(nativePath.constData(), &status) != 0)
        cannotOpenDirectory(path, errno == ENOENT ? QStringLiteral("it does not exist") : reasonOf(errno));
    if (!S_ISDIR(status.st_mode))
        cannotOpenDirectory(path, QStringLiteral("it is not a directory"));
    // A large database holds tens of thousands of files: read the entries
    // directly rather than building file information for each.
    DIR* stream = ::opendir(nativePath.constData());
    if (!stream)
        cannotOpenDirectory(path, reasonOf(errno));
    auto directory = std::make_unique<PosixDirectory>(stream, entries);
    entries.reserve(likelyEntryCount(status));
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entries.emplace_back(names.keep(name));
    }
    return directory;
}

} // namespace folder
