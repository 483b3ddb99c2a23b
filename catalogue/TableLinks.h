#pragma once

#include "DatabaseModel.h"

#include <QHash>

// Links between the tables of a database (lookups, referential integrity)
// name the other table as it was typed: any letter case, with or without its
// extension.

// The table of the model such a name stands for; nothing when the model does
// not hold it.
const TTable* findLinkedTable(const DatabaseModel& model, const QString& storedName);

// The same, for the many links of a whole database: each spelling is looked
// up once. It holds on to the model, which must outlive it.
class LinkedTableCache {
public:
    explicit LinkedTableCache(const DatabaseModel& model) : model_(model) { }
    const TTable* find(const QString& storedName);

private:
    const DatabaseModel& model_;
    QHash<QString, const TTable*> found_;
};

// The names of the fields at those 1-based positions; a position the table
// does not have is shown as "#n".
QStringList fieldNamesAt(const TTable& table, const std::vector<int>& positions);
