#pragma once

#include "catalogue/DatabaseModel.h"

#include <vector>

// One difference between the structures of two databases, OLD and NEW.
struct Change {
    QString table; // as NEW names it; as OLD does for a table that is gone
    QString kind; // a stable name: "field-added", "index-options", ...
    QString subject; // the field, index or link; empty for the table itself and for a rename
    QString before; // as OLD has it; empty where OLD has nothing
    QString after; // as NEW has it; empty where NEW has nothing
    bool operator==(const Change&) const = default;
};

// A kind of change: its stable name and what it means.
struct ChangeKind {
    QString name;
    QString means;
};

// Every kind, in the order a table's changes are listed.
const std::vector<ChangeKind>& changeKinds();

// What changed from OLD to NEW, compared by what the files define: tables
// (by exact name, then in any letter case where that pairs one table with
// one, so that tables whose names differ in letter case only stay apart),
// their format level and protection, fields
// (matched by name; a field of a new name in the place and of the type of
// one that is gone is renamed), indexes (by name) and referential integrity
// (by link name and other table). Tables in the order of names; within a
// table its own changes, then its fields' (removed, renamed, added, then
// field by field), its indexes' and its links'. onlyTables limits the
// comparison to those tables (names with or without their extension, the
// exact name first, engine/TableChoice.h); a name that neither database has
// or that fits several tables alike, and a table compared that one of them
// could not read (its failures), raise EngineError.
std::vector<Change> diffDatabases(const DatabaseModel& oldModel, const DatabaseModel& newModel,
                                  const QStringList& onlyTables = {});
