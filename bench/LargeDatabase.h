#pragma once

#include <QString>

// A database directory of `tableCount` tables made from the corpus tables
// (hard links, each table under a new name with all its companion files),
// created once under `root` and reused. Falls back to the generated sample
// tables when the corpus is absent.
QString largeDatabase(const QString& root, int tableCount);
