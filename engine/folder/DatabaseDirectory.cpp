#include "DatabaseDirectory.h"

#include "FileNameText.h"
#include "SystemDirectory.h"

#include "engine/EngineError.h"
#include "engine/format/ByteView.h"
#include "engine/format/FormatFacts.h"

#include <algorithm>

namespace folder {

namespace {

constexpr const char* kIsDirectory = "it is a directory, not a table file";

// Most headers are 2048 bytes long or shorter.
constexpr qint64 kCommonHeaderSize = 2048;

// A file of the directory opened for reading only, read on from where it
// stopped or at any offset.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::unique_ptr<SystemFile> file) : file_(std::move(file)) { }

    bool endReached() const { return endReached_; }

    // The file's length, from the open file itself.
    std::uint64_t size() { return file_->size(); }

    // Up to count bytes from offset; fewer only where the file ends.
    void readAt(std::uint64_t offset, std::size_t count, QByteArray& bytes)
    {
        bytes.resize(qsizetype(count));
        std::size_t done = 0;
        while (done < count) {
            const std::size_t got = file_->readAt(offset + done, bytes.data() + done, count - done);
            if (got == 0)
                break;
            done += got;
        }
        bytes.resize(qsizetype(done));
    }

    // Appends up to count more bytes; fewer only where the file ends.
    void readMore(QByteArray& bytes, qint64 count)
    {
        const qsizetype start = bytes.size();
        bytes.resize(start + count);
        qint64 done = 0;
        while (done < count) {
            const qint64 asked = count - done;
            const qint64 got = qint64(file_->read(bytes.data() + start + done, std::size_t(asked)));
            done += got;
            // A regular file gives less than asked for only at its end.
            if (got < asked) {
                endReached_ = true;
                break;
            }
        }
        bytes.resize(start + done);
    }

private:
    std::unique_ptr<SystemFile> file_;
    bool endReached_ = false;
};

} // namespace

void raiseFileFault(const FileFault& fault)
{
    const std::string message = "the file cannot be read: "
        + (fault.detail.empty() ? std::string("unknown error") : fault.detail);
    switch (fault.kind) {
    case FileFault::Kind::Directory: throw DirectoryNotFile(kIsDirectory);
    case FileFault::Kind::NotRegular: throw NotARegularFile(fault.detail);
    case FileFault::Kind::Missing: throw FileMissing(message);
    case FileFault::Kind::DanglingLink: throw NotARegularFile(message);
    case FileFault::Kind::Failed: break;
    }
    throw FormatError(message);
}

void cannotOpenDirectory(const QString& path, const QString& reason)
{
    throw EngineError(QStringLiteral("Cannot open the database directory \"%1\": %2.").arg(path, reason), {path});
}

DatabaseDirectory::DatabaseDirectory(const QString& path)
    : path_(path), system_(openSystemDirectory(path, names_, entries_))
{
}

DatabaseDirectory::~DatabaseDirectory() = default;

QString DirectoryEntry::name() const
{
    if (plain_)
        return QString::fromLatin1(nativeName());
    return fileNameText(nativeName());
}

std::size_t DatabaseDirectory::placeOf(const DirectoryEntry& file) const
{
    return std::size_t(&file - entries_.data());
}

format::FileHead DatabaseDirectory::readHeader(const DirectoryEntry& file) const
{
    ReadOnlyFile input(system_->open(placeOf(file)));
    format::FileHead head;
    // One read takes the whole header of most files; what it takes beyond
    // the header is never looked at.
    input.readMore(head.bytes, std::max(kCommonHeaderSize, qint64(format::kExtendedBlockEnd)));
    const format::ByteView fixedPart(head.bytes);
    if (fixedPart.size() >= format::HeaderOffset::HeaderSize + 2) {
        const qint64 headerSize = fixedPart.u16(format::HeaderOffset::HeaderSize, "header size");
        if (headerSize > head.bytes.size())
            input.readMore(head.bytes, headerSize - head.bytes.size());
    }
    head.size = std::uint64_t(head.bytes.size()) + (input.endReached() ? 0 : 1);
    return head;
}

QByteArray DatabaseDirectory::readWhole(const DirectoryEntry& file, qint64 maxSize) const
{
    ReadOnlyFile input(system_->open(placeOf(file)));
    // Most such files are a few KiB long: begin small, then double.
    constexpr qint64 kFirstRead = 4096;
    QByteArray bytes;
    while (!input.endReached() && bytes.size() <= maxSize)
        input.readMore(bytes, std::max(kFirstRead, qint64(bytes.size())));
    if (bytes.size() > maxSize)
        throw FormatError("the file is more than " + std::to_string(maxSize) + " bytes long");
    return bytes;
}

struct OpenedFile::Handle {
    ReadOnlyFile file;
};

OpenedFile::OpenedFile(std::unique_ptr<Handle> handle, std::uint64_t size) : handle_(std::move(handle)), size_(size)
{
}
OpenedFile::~OpenedFile() = default;
OpenedFile::OpenedFile(OpenedFile&&) noexcept = default;
OpenedFile& OpenedFile::operator=(OpenedFile&&) noexcept = default;

void OpenedFile::readAt(std::uint64_t offset, std::size_t count, QByteArray& bytes) const
{
    handle_->file.readAt(offset, count, bytes);
}

OpenedFile DatabaseDirectory::open(const DirectoryEntry& file) const
{
    auto handle = std::unique_ptr<OpenedFile::Handle>(
        new OpenedFile::Handle{ReadOnlyFile(system_->open(placeOf(file)))});
    const std::uint64_t size = handle->file.size();
    return OpenedFile(std::move(handle), size);
}

std::optional<std::uint64_t> DatabaseDirectory::fileLength(const DirectoryEntry& file) const
{
    return system_->fileLength(placeOf(file));
}

} // namespace folder
