#include "DatabaseDirectory.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kIsDirectory = "it is a directory, not a table file";

// The fixed part every header starts with, read before the header size is known.
constexpr qint64 kFixedHeaderPart = 0x78;
constexpr qint64 kCommonHeaderSize = 2048;

// A file opened for reading only. The start-up reads thousands of them, so on
// Unix this goes straight to the system: one open relative to the directory,
// as few reads as the header needs, one close.
class ReadOnlyFile {
public:
    // On Unix the file is opened relative to the open directory stream (and
    // without waiting, so that a pipe named like a table cannot block the
    // start); elsewhere by its path.
    ReadOnlyFile(void* directory, const QString& directoryPath, const QString& fileName)
    {
#ifdef Q_OS_UNIX
        Q_UNUSED(directoryPath);
        descriptor_ = ::openat(::dirfd(static_cast<DIR*>(directory)), QFile::encodeName(fileName).constData(),
                               O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor_ < 0)
            fail(std::strerror(errno));
#else
        Q_UNUSED(directory);
        const QString filePath = directoryPath + QLatin1Char('/') + fileName;
        file_.setFileName(filePath);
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

    const std::string& error() const { return error_; }
    bool endReached() const { return endReached_; }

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
    bool endReached_ = false;
#ifdef Q_OS_UNIX
    int descriptor_ = -1;
#else
    QFile file_;
#endif
};

[[noreturn]] void unreadable(const QString& path)
{
    throw EngineError(QStringLiteral("Cannot read the database directory \"%1\": permission denied.").arg(path));
}

} // namespace

DatabaseDirectory::DatabaseDirectory(const QString& path) : path_(path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        throw EngineError(QStringLiteral("Cannot open the database directory \"%1\": it does not exist or is "
                                         "not a directory.").arg(path));
#ifdef Q_OS_UNIX
    // A large database holds tens of thousands of files: read the entries
    // directly rather than building file information for each.
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        unreadable(path);
    handle_ = dir;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entries_.append(QFile::decodeName(name));
    }
#else
    const QDir dir(path);
    if (!dir.isReadable())
        unreadable(path);
    entries_ = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
#endif
}

DatabaseDirectory::~DatabaseDirectory()
{
#ifdef Q_OS_UNIX
    if (handle_)
        ::closedir(static_cast<DIR*>(handle_));
#endif
}

paradox::FileHead DatabaseDirectory::readHeader(const QString& fileName) const
{
    ReadOnlyFile file(handle_, path_, fileName);
    paradox::FileHead head;
    head.bytes.reserve(kCommonHeaderSize); // one allocation for most headers
    if (file.error().empty())
        file.readMore(head.bytes, kFixedHeaderPart);
    if (head.bytes.size() >= 4) {
        const qint64 headerSize = quint8(head.bytes[2]) | quint8(head.bytes[3]) << 8;
        if (headerSize > head.bytes.size())
            file.readMore(head.bytes, headerSize - head.bytes.size());
    }
    if (!file.error().empty()) {
        if (file.error() == kIsDirectory)
            throw FormatError(kIsDirectory);
        throw FormatError("the file cannot be read: " + file.error());
    }
    head.size = std::uint64_t(head.bytes.size()) + (file.endReached() ? 0 : 1);
    return head;
}

std::optional<QByteArray> DatabaseDirectory::readSmallFile(const QString& fileName, qint64 maxSize) const
{
    ReadOnlyFile file(handle_, path_, fileName);
    QByteArray bytes;
    while (file.error().empty() && !file.endReached() && bytes.size() <= maxSize)
        file.readMore(bytes, 64 * 1024);
    if (!file.error().empty() || bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}
