#pragma once

#include "FileHead.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One entry of a directory, by its name for display. Where that name does
// not give back the bytes the system gave (they are not valid in the
// file-name encoding), the directory keeps those bytes, by which it opens
// the file.
struct DirectoryEntry {
    QString name;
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
    paradox::FileHead readHeader(const DirectoryEntry& file) const;

    // A whole file of at most maxSize bytes; raises FormatError when it
    // cannot be read or is larger.
    QByteArray readWhole(const DirectoryEntry& file, qint64 maxSize) const;

    // The exact length of a file, which its header does not give; nothing
    // when the system cannot say.
    std::optional<std::uint64_t> fileLength(const DirectoryEntry& file) const;

private:
    // The bytes the system gave for the entry's name where its name does not
    // give them back; nothing for every other entry.
    const QByteArray* undecodableNameOf(const DirectoryEntry& entry) const;

    QString path_;
    std::vector<DirectoryEntry> entries_;
    QHash<std::size_t, QByteArray> undecodableNames_; // by place in entries_: the few whose name does not give their bytes
    void* handle_ = nullptr; // the open directory stream, where the system has one
};
