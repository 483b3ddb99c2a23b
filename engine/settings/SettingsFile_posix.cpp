// The settings file through the POSIX calls: opened without waiting, checked
// on the open file itself, and read to its end.
#include "SettingsFile.h"
#include "SettingsFileChecks.h"

#include "engine/EngineError.h"
#include "engine/NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

// Lower-cased because the text is placed in the middle of a sentence.
QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// Closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) { }
    ~Descriptor() { ::close(descriptor_); }
    // A copy would close the same number twice, and by then it might belong to another open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::optional<SettingsFileText> readSettingsFile(const QString& path)
{
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor from programs started later.
    const int descriptor = ::open(nativePathOf(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        cannotReadSettings(path, reasonOf(errno));
    }
    const Descriptor file(descriptor);
    // Asking the descriptor rather than the path ties the answers to the very file that is read,
    // even if the path is replaced meanwhile.
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        cannotReadSettings(path, reasonOf(errno));
    if (S_ISDIR(status.st_mode))
        cannotReadSettings(path, QStringLiteral("it is a directory"));
    if (!S_ISREG(status.st_mode))
        cannotReadSettings(path, QStringLiteral("it is not a regular file (a pipe, a device or a socket)"));
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        throw EngineError(QStringLiteral("The settings file %1 belongs to another user (user id %2), who could "
                                         "change what it says. A settings file must belong to you or to root.")
                              .arg(path)
                              .arg(status.st_uid),
                          {path});
    }
    requireWritableByOwnerOnly(path, status.st_mode & (S_IWGRP | S_IWOTH));
    // Done before the buffer is allocated, so the reported size cannot demand a huge one.
    requireSettingsSize(path, status.st_size);

    // The length is read to the end rather than trusted: the file may grow.
    SettingsFileText text{SecretBuffer(std::size_t(status.st_size) + 1), bool(status.st_mode & (S_IRGRP | S_IROTH))};
    // The extra byte leaves room for the read that finds the end: a 100-byte file fills 100 of 101
    // bytes, and the next read returns 0 without growing the buffer. It also keeps the capacity
    // above 0, so doubling works.
    SecretBuffer& bytes = text.bytes;
    for (;;) {
        // With no room left, read would be asked for 0 bytes and return 0, which looks like the
        // end of the file.
        if (bytes.size() == bytes.capacity())
            bytes.reserve(2 * bytes.capacity());
        const std::size_t room = bytes.capacity() - bytes.size();
        const ssize_t got = ::read(file.get(), bytes.data() + bytes.size(), room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannotReadSettings(path, reasonOf(errno));
        if (got == 0)
            break;
        // The bytes are already in place and fit the capacity, so this just moves the end.
        bytes.resize(bytes.size() + std::size_t(got));
        requireSettingsSize(path, qint64(bytes.size()));
    }
    return text;
}

} // namespace settings
