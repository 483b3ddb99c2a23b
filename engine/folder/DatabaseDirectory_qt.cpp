// A database directory through Qt's portable classes: what a Windows build
// uses, and a Unix build configured with TESSARUNE_PORTABLE_FILES. Files are
// opened read-only (which never creates one) and Qt locks none. Where it
// necessarily differs from the POSIX version:
// - Nothing is held open between the listing and the reads: each file is
//   opened by its path, so a directory moved meanwhile is not followed.
// - A file is looked at before it is opened, since Qt opens without a way
//   not to wait: a pipe in place of a table would block the read. What is
//   looked at may change before the open; the POSIX version looks at the
//   opened file itself. Qt cannot tell a pipe, a socket and a device apart.
// - Qt says only whether a path is there, not why it cannot be looked at: a
//   path too long for the system reads as one that does not exist. And its
//   listing says nothing when it fails: a directory that cannot be listed
//   (no descriptor left) reads as empty.
// - Names are taken as Qt gives them. On Windows every name is carried, even
//   one that is not valid UTF-16, since each file is opened by the very text
//   Qt listed. On Unix Qt reads names as UTF-8 and replaces bytes that are
//   not, and opens paths by their UTF-8: such a file, or a directory with
//   such a path, cannot be opened here.
#include "DatabaseDirectory.h"
#include "SystemDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace folder {

namespace {

[[noreturn]] void raiseFailure(const QFile& file)
{
    raiseFileFault({FileFault::Kind::Failed, file.errorString().toStdString()});
}

class QtFile final : public SystemFile {
public:
    explicit QtFile(const QString& path) : file_(path) { }

    bool open() { return file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    const QFile& file() const { return file_; }

    std::uint64_t size() override { return std::uint64_t(file_.size()); }

    std::size_t read(char* into, std::size_t count) override
    {
        const qint64 got = file_.read(into, qint64(count));
        if (got < 0)
            raiseFailure(file_);
        return std::size_t(got);
    }

    std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) override
    {
        if (!file_.seek(qint64(offset)))
            raiseFailure(file_);
        return read(into, count);
    }

private:
    QFile file_;
};

class QtDirectory final : public SystemDirectory {
public:
    QtDirectory(const QString& path, QStringList names) : path_(path), names_(std::move(names)) { }

    std::unique_ptr<SystemFile> open(std::size_t entry) const override
    {
        const QFileInfo info(pathOf(entry));
        if (info.isDir())
            raiseFileFault({FileFault::Kind::Directory, {}});
        if (info.exists() && !info.isFile())
            raiseFileFault({FileFault::Kind::NotRegular, "it is not a regular file (a pipe, a device or a socket)"});
        auto file = std::make_unique<QtFile>(info.filePath());
        if (!file->open()) {
            // exists() follows a link: a link to nothing is listed but not there.
            const FileFault::Kind kind = info.exists() ? FileFault::Kind::Failed
                : info.isSymbolicLink()                ? FileFault::Kind::DanglingLink
                                                       : FileFault::Kind::Missing;
            raiseFileFault({kind, file->file().errorString().toStdString()});
        }
        return file;
    }

    std::optional<std::uint64_t> fileLength(std::size_t entry) const override
    {
        const QFileInfo info(pathOf(entry));
        return info.exists() ? std::optional<std::uint64_t>(std::uint64_t(info.size())) : std::nullopt;
    }

private:
    QString pathOf(std::size_t entry) const { return path_ + QLatin1Char('/') + names_[qsizetype(entry)]; }

    QString path_;
    QStringList names_; // as Qt listed them, in the order of the entries
};

} // namespace

std::unique_ptr<SystemDirectory> openSystemDirectory(const QString& path, NameArena& names,
                                                     std::vector<DirectoryEntry>& entries)
{
    const QFileInfo info(path);
    if (!info.exists())
        cannotOpenDirectory(path, QStringLiteral("it does not exist"));
    if (!info.isDir())
        cannotOpenDirectory(path, QStringLiteral("it is not a directory"));
    const QDir dir(path);
    if (!dir.isReadable())
        cannotOpenDirectory(path, QStringLiteral("permission denied"));
    QStringList listed = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::NoSort);
    entries.reserve(std::size_t(listed.size()));
    for (const QString& name : listed)
        entries.emplace_back(names.keep(name.toUtf8()));
    return std::make_unique<QtDirectory>(path, std::move(listed));
}

} // namespace folder
