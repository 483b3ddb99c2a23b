#include "SettingsFile.h"

#include "engine/EngineError.h"
#include "engine/NativePath.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFile>
#include <QFileInfo>
#endif

namespace {

// A settings file is a few lines; anything this large is something else.
constexpr qint64 kMaxSettingsSize = 1024 * 1024;

[[noreturn]] void cannotRead(const QString& path, const QString& reason)
{
    throw EngineError(QStringLiteral("Cannot read the settings file %1: %2.").arg(path, reason), {path});
}

void requireWritableByOwnerOnly(const QString& path, bool writableByOthers)
{
    if (writableByOthers) {
        throw EngineError(QStringLiteral("The settings file %1 can be changed by other users, who could make an "
                                         "alias open another folder. Make it writable by its owner alone "
                                         "(chmod go-w %1).")
                              .arg(path),
                          {path});
    }
}

void requireSize(const QString& path, qint64 size)
{
    if (size > kMaxSettingsSize)
        cannotRead(path, QStringLiteral("it is more than %1 bytes long, too long for a settings file")
                             .arg(kMaxSettingsSize));
}

#ifdef Q_OS_UNIX

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// Closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) { }
    ~Descriptor() { ::close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

#endif

} // namespace

std::optional<SettingsFileText> readSettingsFile(const QString& path)
{
#ifdef Q_OS_UNIX
    const int descriptor = ::open(nativePathOf(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        cannotRead(path, reasonOf(errno));
    }
    const Descriptor file(descriptor);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        cannotRead(path, reasonOf(errno));
    if (S_ISDIR(status.st_mode))
        cannotRead(path, QStringLiteral("it is a directory"));
    if (!S_ISREG(status.st_mode))
        cannotRead(path, QStringLiteral("it is not a regular file (a pipe, a device or a socket)"));
    if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
        throw EngineError(QStringLiteral("The settings file %1 belongs to another user (user id %2), who could "
                                         "change what it says. A settings file must belong to you or to root.")
                              .arg(path)
                              .arg(status.st_uid),
                          {path});
    }
    requireWritableByOwnerOnly(path, status.st_mode & (S_IWGRP | S_IWOTH));
    requireSize(path, status.st_size);

    // The length is read to the end rather than trusted: the file may grow.
    SettingsFileText text{SecretBuffer(std::size_t(status.st_size) + 1), bool(status.st_mode & (S_IRGRP | S_IROTH))};
    SecretBuffer& bytes = text.bytes;
    for (;;) {
        if (bytes.size() == bytes.capacity())
            bytes.reserve(2 * bytes.capacity());
        const std::size_t room = bytes.capacity() - bytes.size();
        const ssize_t got = ::read(file.get(), bytes.data() + bytes.size(), room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannotRead(path, reasonOf(errno));
        if (got == 0)
            break;
        bytes.resize(bytes.size() + std::size_t(got));
        requireSize(path, qint64(bytes.size()));
    }
    return text;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir())
        cannotRead(path, QStringLiteral("it is a directory"));
    if (!info.isFile())
        cannotRead(path, QStringLiteral("it is not a regular file"));
    requireWritableByOwnerOnly(path, info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    requireSize(path, info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        cannotRead(path, file.errorString());
    SettingsFileText text{SecretBuffer(std::size_t(kMaxSettingsSize) + 1),
                          bool(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))};
    SecretBuffer& bytes = text.bytes;
    const qint64 got = file.read(bytes.data(), qint64(bytes.capacity()));
    if (got < 0)
        cannotRead(path, file.errorString());
    bytes.resize(std::size_t(got));
    requireSize(path, got);
    return text;
#endif
}
