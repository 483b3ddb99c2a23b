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

// One drawing of a group: the whole group, or one part of a large one. Each
// table belongs to one part; each link is drawn in the part of the table it
// starts from, and the table it reaches, when it belongs to another part, is
// drawn there again.
struct DiagramPart {
    std::vector<std::size_t> tables; // positions in the group's tables: its own, then those of other parts
    std::size_t ownTables = 0;
    std::vector<std::size_t> links; // positions in the group's links
};

struct DiagramGroup {
    std::vector<DiagramTable> tables;
    std::vector<DiagramLink> links;
    std::vector<DiagramPart> parts; // one for a group of at most kPartTables tables
    std::vector<std::size_t> partOf; // of each table, the part it belongs to
};

// A group as one part.
DiagramPart wholeGroup(const DiagramGroup& group);

// A group of more tables is drawn in parts, one for every kPartTables tables
// begun, even in tables and links together: each a drawing to read on its
// own, and laid out on its own (dot's time on one drawing bounds the
// diagram's).
constexpr std::size_t kPartTables = 150;

struct TableDiagram {
    std::vector<DiagramGroup> groups; // the largest first
    std::vector<std::size_t> unlinkedTables; // positions in DatabaseModel::tables
};

// A rule recorded by both its tables is one link; one recorded by the master
// alone (its detail not in the model) is drawn from the master's record.
TableDiagram tableDiagram(const DatabaseModel& model);
