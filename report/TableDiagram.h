#pragma once

#include "catalogue/DatabaseModel.h"

#include <optional>
#include <vector>

// How the tables of a database hang together, as the overview diagram draws
// it: referential integrity from detail to master, lookups from the table
// whose field looks up to the lookup table. Tables linked to each other,
// directly or not, form one group; a table with no link belongs to none.

// A box of the diagram: a table of the model, or a table that a link names
// but the model does not hold (left out, or not in the folder).
struct DiagramTable {
    QString name;
    std::optional<std::size_t> modelTable; // position in DatabaseModel::tables
    QStringList keyFields;
};

struct DiagramLink {
    enum class Kind { Integrity, Lookup };
    Kind kind = Kind::Integrity;
    std::size_t from = 0; // positions in the group's tables: the detail or the looking-up table
    std::size_t to = 0; // the master or the lookup table
    QString name; // the rule's name; the looking-up field for a lookup
    QString rule; // the update rule of referential integrity; empty for a lookup
    QStringList fromFields; // the detail's fields; the looking-up field
    QStringList toFields; // the master's fields, where known
};

struct DiagramGroup {
    std::vector<DiagramTable> tables;
    std::vector<DiagramLink> links;
};

struct TableDiagram {
    std::vector<DiagramGroup> groups; // the largest first
    std::vector<std::size_t> unlinkedTables; // positions in DatabaseModel::tables
};

// A rule recorded by both its tables is one link; one recorded by the master
// alone (its detail not in the model) is drawn from the master's record.
TableDiagram tableDiagram(const DatabaseModel& model);
