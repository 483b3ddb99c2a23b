#pragma once

#include "catalogue/DatabaseModel.h"

#include <vector>

// One fault found in a database: what it is about (a table, or a file of the
// folder that belongs to no table), the rule it breaks and what exactly is
// wrong.
struct Finding {
    QString subject;
    QString rule;
    QString detail;
    bool operator==(const Finding&) const = default;
};

// A rule of --check: its stable name and, in a few words, what it finds.
struct CheckRule {
    QString name;
    QString finds;
};

// Every rule, in the order the help text and the manual page list them.
const std::vector<CheckRule>& checkRules();

// What the rules find in a database read leniently (readDatabase with GoOn,
// the primary index judged, faulty index files collected), sorted by subject
// (in the order of names), rule and detail. Nothing here needs a row.
// wholeFolder says the model holds every table of the folder; when it holds
// only some, the findings are theirs, their own lock files and the lock
// files of the folder.
std::vector<Finding> checkDatabase(const DatabaseModel& model, bool wholeFolder);
