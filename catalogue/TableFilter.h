#pragma once

#include <QString>

// Tables whose names begin with a grave accent or a tilde are the engine's
// temporary tables: they are left out before anything of theirs is read.
bool isHiddenTableName(const QString& tableName);
