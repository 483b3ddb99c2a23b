#pragma once

#include <QStringList>

// The names of every entry of a directory (files and sub-directories, hidden
// ones included; "." and ".." left out), in no particular order. Raises
// EngineError when the directory cannot be read.
QStringList listDirectory(const QString& directory);
