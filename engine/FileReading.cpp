#include "FileReading.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace paradox {
namespace {

constexpr const char* kIsDirectory = "it is a directory, not a table file";

// A file opened for reading only. The start-up reads thousands of them, so on
// Unix this goes straight to the system: one open, as few reads as the header
// needs, one close.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
    {
#ifdef Q_OS_UNIX
        descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor_ < 0)
            fail(std::strerror(errno));
#else
        file_.setFileName(path);
        if (QFileInfo(path).isDir())
            fail(kIsDirectory);
        else if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail("the file cannot be opened: " + file_.errorString().toStdString());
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
    void fail(const std::string& error)
    {
        error_ = error.empty() ? "unknown error" : error;
    }

    std::string error_;
    bool endReached_ = false;
#ifdef Q_OS_UNIX
    int descriptor_ = -1;
#else
    QFile file_;
#endif
};

// The fixed part every header starts with, read before the header size is known.
constexpr qint64 kFixedHeaderPart = 0x78;

} // namespace

FileHead readHeaderBytes(const QString& path)
{
    ReadOnlyFile file(path);
    FileHead head;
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

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize)
{
    ReadOnlyFile file(path);
    QByteArray bytes;
    while (file.error().empty() && !file.endReached() && bytes.size() <= maxSize)
        file.readMore(bytes, 64 * 1024);
    if (!file.error().empty() || bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}

} // namespace paradox
