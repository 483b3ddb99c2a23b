#pragma once

#include "report/JsonModelReader.h"

#include <QString>
#include <optional>

// Whether the argument names a regular file (following symbolic links):
// for OLD and NEW of --diff a saved structure, else a database.
bool isRegularFile(const QString& argument);

// The structure saved by --format=json in the regular file the argument
// names; nothing where it names none. A document is read a piece at a time
// as it is parsed; beyond the size the manual page gives it is refused all
// the same. Raises EngineError naming the file when it is too large, cannot
// be read or holds no saved structure.
std::optional<SavedStructure> savedStructure(const QString& argument);
