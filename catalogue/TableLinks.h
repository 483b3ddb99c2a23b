#pragma once

#include "DatabaseModel.h"

// Links between the tables of a database (lookups, referential integrity)
// name the other table as it was typed: any letter case, with or without its
// extension.

// The table of the model such a name stands for; nothing when the model does
// not hold it.
const TTable* findLinkedTable(const DatabaseModel& model, const QString& storedName);

// The names of the fields at those 1-based positions; a position the table
// does not have is shown as "#n".
QStringList fieldNamesAt(const TTable& table, const std::vector<int>& positions);
