#pragma once

#include "TableDefinitionReader.h"

#include <QStringList>
#include <optional>

// One database directory, listed once and kept open for reading while the
// definitions are read, so that each file is opened relative to it. Nothing
// in it is ever opened for writing.
class DatabaseDirectory {
public:
    // Raises EngineError when the directory does not exist or cannot be read.
    explicit DatabaseDirectory(const QString& path);
    ~DatabaseDirectory();
    DatabaseDirectory(const DatabaseDirectory&) = delete;
    DatabaseDirectory& operator=(const DatabaseDirectory&) = delete;

    const QString& path() const { return path_; }
    // Every entry (files and sub-directories, hidden ones too), in no order.
    const QStringList& entries() const { return entries_; }

    // The header bytes of a Paradox file in the directory; raises FormatError
    // when the file cannot be opened or read.
    paradox::FileHead readHeader(const QString& fileName) const;

    // A whole small file; nothing when it cannot be read or is larger than maxSize.
    std::optional<QByteArray> readSmallFile(const QString& fileName, qint64 maxSize) const;

private:
    QString path_;
    QStringList entries_;
    void* handle_ = nullptr; // the open directory stream, where the system has one
};
