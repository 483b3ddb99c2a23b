// The settings file through Qt's portable classes (a Windows build, or any
// build with TESSARUNE_PORTABLE_FILES). Where it necessarily differs from the
// POSIX version:
// - It cannot tell who owns the file (Qt has no portable notion of the
//   current user), so a file that belongs to another user is not refused.
// - The file is looked at before it is opened, since Qt opens without a way
//   not to wait: what is looked at may change before the open.
// - Who may write or read it is what QFileInfo::permissions() says; on
//   Windows that is an approximation of the file's access rules.
// - A path that cannot be looked at (one too long for the system) counts as
//   a file that is not there; a path whose bytes are not UTF-8 cannot be
//   opened.
#include "SettingsFile.h"
#include "SettingsFileChecks.h"

#include <QFile>
#include <QFileInfo>

namespace settings {

std::optional<SettingsFileText> readSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir())
        cannotReadSettings(path, QStringLiteral("it is a directory"));
    if (!info.isFile())
        cannotReadSettings(path, QStringLiteral("it is not a regular file (a pipe, a device or a socket)"));
    requireWritableByOwnerOnly(path, info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    requireSettingsSize(path, info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        cannotReadSettings(path, file.errorString().toLower());
    SettingsFileText text{SecretBuffer(std::size_t(kMaxSettingsSize) + 1),
                          bool(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))};
    SecretBuffer& bytes = text.bytes;
    const qint64 got = file.read(bytes.data(), qint64(bytes.capacity()));
    if (got < 0)
        cannotReadSettings(path, file.errorString().toLower());
    bytes.resize(std::size_t(got));
    requireSettingsSize(path, got);
    return text;
}

} // namespace settings
