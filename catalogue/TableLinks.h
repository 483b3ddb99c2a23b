#pragma once

#include "DatabaseModel.h"
#include "NameRules.h"

#include <QHash>
#include <vector>

// Links between the tables of a database (lookups, referential integrity)
// name the other table as it was typed: any letter case, with or without its
// extension.

// The table of the model such a name stands for; nothing when the model does
// not hold it.
const Table* findLinkedTable(const DatabaseModel& model, const QString& storedName);

// The names of the fields at those 1-based positions; a position the table
// does not have is shown as "#n".
QStringList fieldNamesAt(const Table& table, const std::vector<int>& positions);

// Names looked up without comparing the wanted one with each: the position
// of the first name that is it exactly, else of the first that is the same
// name (sameName); -1 when none is.
class NameLookup {
public:
    explicit NameLookup(std::vector<QString> names);
    qsizetype find(const QString& wanted) const;

private:
    // One of the names, hashed and compared ignoring ASCII letter case.
    struct CaseBlind {
        QStringView name;
        friend bool operator==(CaseBlind a, CaseBlind b) { return equalIgnoringAsciiCase(a.name, b.name); }
        friend std::size_t qHash(CaseBlind key, std::size_t seed) { return hashIgnoringAsciiCase(key.name, seed); }
    };

    std::vector<QString> names_;
    bool printableAscii_ = false;
    QHash<QString, qsizetype> exact_; // the first of each name
    QHash<CaseBlind, qsizetype> caseBlind_; // the same, when all names are printable ASCII
};

// What findLinkedTable finds, for many links of one model, which must
// outlive it and not change meanwhile. Threads may look up at once.
class LinkedTables {
public:
    explicit LinkedTables(const DatabaseModel& model);
    const Table* find(const QString& storedName) const;

private:
    const DatabaseModel& model_;
    NameLookup bases_;
};
