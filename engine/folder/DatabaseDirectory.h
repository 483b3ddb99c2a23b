#pragma once

#include "NameArena.h"

#include "engine/AsciiText.h"
#include "engine/format/FileHead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace folder {

class SystemDirectory;

// One entry of a directory: its name as the system spelled it, in bytes
// (the file-name encoding on Unix; with Qt's portable file access, the UTF-8
// of the name as Qt gives it). The file is opened by that very name, so a
// name that does not decode still names its own file; its decoded name
// serves display and comparison.
class DirectoryEntry {
public:
    // The bytes are kept elsewhere, followed by a NUL byte, for the entry's
    // life (NameArena.h).
    explicit DirectoryEntry(QByteArrayView keptName)
        : nativeName_(keptName.data()),
          size_(std::uint32_t(keptName.size())),
          plain_(isAscii(keptName) && !keptName.contains('\\'))
    {
    }

    // Followed by a NUL byte.
    QByteArrayView nativeName() const { return {nativeName_, qsizetype(size_)}; }

    // The decoded name; bytes that do not decode are spelled "\xHH"
    // (FileNameText.h), so that names of distinct files stay distinct.
    QString name() const;

private:
    const char* nativeName_;
    std::uint32_t size_;
    bool plain_; // ASCII without a backslash: itself in every file-name encoding, as most names are
};

// A file of a database directory held open for reading, read at any offset
// (the records and blobs of a table). Only read, never locked; it stays
// usable after its directory is closed.
class OpenedFile {
public:
    ~OpenedFile();
    OpenedFile(OpenedFile&&) noexcept;
    OpenedFile& operator=(OpenedFile&&) noexcept;

    // The file's length when it was opened.
    std::uint64_t size() const { return size_; }

    // Up to count bytes from offset into bytes (resized to what was read):
    // fewer only where the file ends. Raises FormatError when reading fails.
    void readAt(std::uint64_t offset, std::size_t count, QByteArray& bytes) const;

private:
    friend class DatabaseDirectory;
    struct Handle;
    OpenedFile(std::unique_ptr<Handle> handle, std::uint64_t size);

    std::unique_ptr<Handle> handle_;
    std::uint64_t size_ = 0;
};

// One database directory, listed once and kept open for reading while the
// definitions are read, so that each file is opened relative to it. Nothing
// in it is ever opened for writing.
class DatabaseDirectory {
public:
    // Opens the directory by the bytes the path was given as (NativePath.h).
    // Raises EngineError when it cannot be opened or listed.
    explicit DatabaseDirectory(const QString& path);
    ~DatabaseDirectory();
    DatabaseDirectory(const DatabaseDirectory&) = delete;
    DatabaseDirectory& operator=(const DatabaseDirectory&) = delete;

    const QString& path() const { return path_; }
    // Every entry (files and sub-directories, hidden ones too), in no order.
    const std::vector<DirectoryEntry>& entries() const { return entries_; }

    // The files below are given as entries of this directory's entries().
    //
    // The header bytes of a Paradox file; raises FormatError when the file
    // cannot be opened or read (FileMissing when it is no longer there).
    format::FileHead readHeader(const DirectoryEntry& file) const;

    // A whole file of at most maxSize bytes; raises FormatError when it
    // cannot be read or is larger.
    QByteArray readWhole(const DirectoryEntry& file, qint64 maxSize) const;

    // The exact length of a file, which its header does not give; nothing
    // when the system cannot say.
    std::optional<std::uint64_t> fileLength(const DirectoryEntry& file) const;

    // Opens a file for reading at any offset; raises FormatError as
    // readHeader does.
    OpenedFile open(const DirectoryEntry& file) const;

private:
    // Where the entry is in entries().
    std::size_t placeOf(const DirectoryEntry& file) const;

    QString path_;
    NameArena names_; // the entries' names
    std::vector<DirectoryEntry> entries_;
    std::unique_ptr<SystemDirectory> system_; // the system's side (SystemDirectory.h)
};

} // namespace folder
