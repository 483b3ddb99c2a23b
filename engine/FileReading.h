#pragma once

#include "TableDefinitionReader.h"

#include <QString>

namespace paradox {

// Reads the header of a Paradox file, opened for reading only; raises
// FormatError when the file cannot be opened or read.
FileHead readHeaderBytes(const QString& path);

// Reads a whole small file; nothing when it cannot be opened or is larger
// than maxSize.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize);

} // namespace paradox
