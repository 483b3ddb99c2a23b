#include "DatabaseDirectory.h"

#include "AsciiText.h"
#include "ByteView.h"
#include "EngineError.h"
#include "FileNameText.h"
#include "FormatFacts.h"
#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kIsDirectory = "it is a directory, not a table file";

// Most headers are 2048 bytes long or shorter.
constexpr qint64 kCommonHeaderSize = 2048;

// A file opened for reading only. The start-up reads thousands of them, so on
// Unix this goes straight to the system: one open relative to the directory,
// as few reads as the header needs, one close.
class ReadOnlyFile {
public:
    // On Unix the file is opened relative to the open directory stream (and
    // without waiting, so that a pipe named like a table cannot block the
    // start); elsewhere by its path.
    ReadOnlyFile(void* directory, const QString& directoryPath, const DirectoryEntry& entry)
    {
#ifdef Q_OS_UNIX
        Q_UNUSED(directoryPath);
        const char* const nativeName = entry.nativeName().data();
        descriptor_ = ::openat(::dirfd(static_cast<DIR*>(directory)), nativeName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor_ < 0) {
            const int openError = errno;
            // A link to nothing is still listed; a removed file is not.
            struct stat link {};
            if (openError == ENOENT)
                (::fstatat(::dirfd(static_cast<DIR*>(directory)), nativeName, &link, AT_SYMLINK_NOFOLLOW) == 0
                     ? danglingLink_
                     : missing_) = true;
            fail(std::strerror(openError));
        } else if (struct stat status {}; ::fstat(descriptor_, &status) == 0 && !S_ISREG(status.st_mode)) {
            // A pipe opened without waiting reads as empty: it is named as
            // what it is, not taken for a file of no bytes.
            notRegular_ = S_ISDIR(status.st_mode)    ? kIsDirectory
                        : S_ISFIFO(status.st_mode) ? "it is a named pipe, not a file"
                        : S_ISSOCK(status.st_mode) ? "it is a socket, not a file"
                                                   : "it is a device, not a file";
            fail(notRegular_);
        }
#else
        Q_UNUSED(directory);
        const QString filePath = directoryPath + QLatin1Char('/') + entry.name();
        file_.setFileName(filePath);
        missing_ = !QFileInfo::exists(filePath) && !QFileInfo(filePath).isSymLink();
        danglingLink_ = !QFileInfo::exists(filePath) && QFileInfo(filePath).isSymLink();
        if (QFileInfo(filePath).isDir())
            fail(kIsDirectory);
        else if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(file_.errorString().toStdString());
#endif
    }
    ~ReadOnlyFile()
    {
#ifdef Q_OS_UNIX
        if (descriptor_ >= 0)
            ::close(descriptor_);
#endif
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool endReached() const { return endReached_; }

    // The file's length, from the open file itself.
    std::uint64_t size()
    {
#ifdef Q_OS_UNIX
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0)
            fail(std::strerror(errno));
        else if (S_ISDIR(status.st_mode))
            fail(kIsDirectory);
        check();
        return std::uint64_t(std::max<off_t>(status.st_size, 0));
#else
        return std::uint64_t(file_.size());
#endif
    }

    // Up to count bytes from offset, without moving the file's position;
    // fewer only where the file ends.
    void readAt(std::uint64_t offset, std::size_t count, QByteArray& bytes)
    {
        bytes.resize(qsizetype(count));
        std::size_t done = 0;
        while (done < count) {
#ifdef Q_OS_UNIX
            const ssize_t got = ::pread(descriptor_, bytes.data() + done, count - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail(std::strerror(errno));
#else
            const qint64 got = file_.seek(qint64(offset + done)) ? file_.read(bytes.data() + done, qint64(count - done)) : -1;
            if (got < 0)
                fail(file_.errorString().toStdString());
#endif
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        bytes.resize(qsizetype(done));
        check();
    }

    // Raises the fault met so far, if any.
    void check() const
    {
        if (error_.empty())
            return;
        if (error_ == kIsDirectory)
            throw DirectoryNotFile(kIsDirectory);
        if (error_ == notRegular_)
            throw NotARegularFile(error_);
        const std::string message = "the file cannot be read: " + error_;
        if (missing_)
            throw FileMissing(message);
        if (danglingLink_)
            throw NotARegularFile(message);
        throw FormatError(message);
    }

    // Appends up to count more bytes; fewer only where the file ends.
    void readMore(QByteArray& bytes, qint64 count)
    {
        const qsizetype start = bytes.size();
        bytes.resize(start + count);
        qint64 done = 0;
        while (done < count && error_.empty()) {
#ifdef Q_OS_UNIX
            const ssize_t got = ::read(descriptor_, bytes.data() + start + done, std::size_t(count - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail(errno == EISDIR ? kIsDirectory : std::strerror(errno));
#else
            const qint64 got = file_.read(bytes.data() + start + done, count - done);
            if (got < 0)
                fail(file_.errorString().toStdString());
#endif
            if (got <= 0) {
                endReached_ = got == 0;
                break;
            }
            done += got;
            // A regular file gives less than asked for only at its end.
            if (got < count - (done - got)) {
                endReached_ = true;
                break;
            }
        }
        bytes.resize(start + done);
    }

private:
    void fail(const std::string& error) { error_ = error.empty() ? "unknown error" : error; }

    std::string error_;
    std::string notRegular_;
    bool missing_ = false;
    bool danglingLink_ = false;
    bool endReached_ = false;
#ifdef Q_OS_UNIX
    int descriptor_ = -1;
#else
    QFile file_;
#endif
};

#ifdef Q_OS_UNIX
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
#endif

[[noreturn]] void cannotOpen(const QString& path, const QString& reason)
{
    throw EngineError(QStringLiteral("Cannot open the database directory \"%1\": %2.").arg(path, reason), {path});
}

} // namespace

DatabaseDirectory::DatabaseDirectory(const QString& path) : path_(path)
{
#ifdef Q_OS_UNIX
    const QByteArray nativePath = nativePathOf(path);
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0)
        cannotOpen(path, errno == ENOENT ? QStringLiteral("it does not exist") : QString::fromLocal8Bit(std::strerror(errno)).toLower());
    if (!S_ISDIR(status.st_mode))
        cannotOpen(path, QStringLiteral("it is not a directory"));
    // A large database holds tens of thousands of files: read the entries
    // directly rather than building file information for each.
    DIR* dir = ::opendir(nativePath.constData());
    if (!dir)
        cannotOpen(path, QString::fromLocal8Bit(std::strerror(errno)).toLower());
    handle_ = dir;
    entries_.reserve(likelyEntryCount(status));
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entries_.emplace_back(QByteArrayView(name));
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        cannotOpen(path, QStringLiteral("it does not exist"));
    if (!info.isDir())
        cannotOpen(path, QStringLiteral("it is not a directory"));
    const QDir dir(path);
    if (!dir.isReadable())
        cannotOpen(path, QStringLiteral("permission denied"));
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        entries_.emplace_back(name.toUtf8());
    }
#endif
}

QString DirectoryEntry::name() const
{
    if (ascii_)
        return QString::fromLatin1(nativeName());
    return fileNameText(nativeName());
}

DatabaseDirectory::~DatabaseDirectory()
{
#ifdef Q_OS_UNIX
    if (handle_)
        ::closedir(static_cast<DIR*>(handle_));
#endif
}

paradox::FileHead DatabaseDirectory::readHeader(const DirectoryEntry& file) const
{
    ReadOnlyFile input(handle_, path_, file);
    input.check();
    paradox::FileHead head;
    // One read takes the whole header of most files; what it takes beyond
    // the header is never looked at.
    input.readMore(head.bytes, std::max(kCommonHeaderSize, qint64(paradox::kExtendedBlockEnd)));
    const paradox::ByteView fixedPart(head.bytes);
    if (fixedPart.size() >= paradox::HeaderOffset::HeaderSize + 2) {
        const qint64 headerSize = fixedPart.u16(paradox::HeaderOffset::HeaderSize, "header size");
        if (headerSize > head.bytes.size())
            input.readMore(head.bytes, headerSize - head.bytes.size());
    }
    input.check();
    head.size = std::uint64_t(head.bytes.size()) + (input.endReached() ? 0 : 1);
    return head;
}

QByteArray DatabaseDirectory::readWhole(const DirectoryEntry& file, qint64 maxSize) const
{
    ReadOnlyFile input(handle_, path_, file);
    input.check();
    // Most such files are a few KiB long: begin small, then double.
    constexpr qint64 kFirstRead = 4096;
    QByteArray bytes;
    while (!input.endReached() && bytes.size() <= maxSize) {
        input.readMore(bytes, std::max(kFirstRead, qint64(bytes.size())));
        input.check();
    }
    if (bytes.size() > maxSize)
        throw FormatError("the file is more than " + std::to_string(maxSize) + " bytes long");
    return bytes;
}

struct OpenedFile::Handle {
    ReadOnlyFile file;
};

OpenedFile::OpenedFile(std::unique_ptr<Handle> handle, std::uint64_t size) : handle_(std::move(handle)), size_(size) { }
OpenedFile::~OpenedFile() = default;
OpenedFile::OpenedFile(OpenedFile&&) noexcept = default;
OpenedFile& OpenedFile::operator=(OpenedFile&&) noexcept = default;

void OpenedFile::readAt(std::uint64_t offset, std::size_t count, QByteArray& bytes) const
{
    handle_->file.readAt(offset, count, bytes);
}

OpenedFile DatabaseDirectory::open(const DirectoryEntry& file) const
{
    auto handle = std::unique_ptr<OpenedFile::Handle>(new OpenedFile::Handle{{handle_, path_, file}});
    handle->file.check();
    const std::uint64_t size = handle->file.size();
    return OpenedFile(std::move(handle), size);
}

std::optional<std::uint64_t> DatabaseDirectory::fileLength(const DirectoryEntry& file) const
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::fstatat(::dirfd(static_cast<DIR*>(handle_)), file.nativeName().data(), &status, 0) != 0)
        return std::nullopt;
    return std::uint64_t(status.st_size);
#else
    const QFileInfo info(path_ + QLatin1Char('/') + file.name());
    return info.exists() ? std::optional<std::uint64_t>(std::uint64_t(info.size())) : std::nullopt;
#endif
}
