/*
 * Resolves the table names and field positions stored in links against the model. findLinkedTable
 * scans the tables for a single link, while LinkedTables prepares a NameLookup over their base
 * names once and answers many. Both try the exact spelling first and then sameName, so a change to
 * one matching rule has to be made in the other.
 */
#include "TableLinks.h"

#include "engine/FileNames.h"
#include "engine/NameCollation.h"

#include <algorithm>

const Table* findLinkedTable(const DatabaseModel& model, const QString& storedName)
{
    const QString wanted = baseNameOf(storedName);
    // The name as stored first: a folder may hold tables whose names differ
    // in letter case only.
    auto it = std::find_if(model.tables.begin(), model.tables.end(),
                           [&](const Table& table) { return baseNameOf(table.name) == wanted; });
    if (it == model.tables.end())
        it = std::find_if(model.tables.begin(), model.tables.end(),
                          [&](const Table& table) { return sameName(baseNameOf(table.name), wanted); });
    // The pointer leads into model.tables and is good only while that vector is alive and
    // unchanged.
    return it == model.tables.end() ? nullptr : &*it;
}

QStringList fieldNamesAt(const Table& table, const std::vector<int>& positions)
{
    QStringList names;
    for (const int position : positions) {
        // With three fields, position 3 gives fields[2], while 0 and 4 give "#0" and "#4".
        const bool present = position >= 1 && std::size_t(position) <= table.fields.size();
        names << (present ? table.fields[std::size_t(position - 1)].Name
                          : QLatin1Char('#') + QString::number(position));
    }
    return names;
}

NameLookup::NameLookup(std::vector<QString> names) : names_(std::move(names))
{
    // Printable ASCII names are the same exactly when they match ignoring
    // ASCII letter case (engine/NameCollation.h).
    printableAscii_ = allPrintableAscii(names_);
    exact_.reserve(qsizetype(names_.size()));
    if (printableAscii_)
        caseBlind_.reserve(qsizetype(names_.size()));
    // From the last name to the first, so that each keeps its first position.
    for (std::size_t i = names_.size(); i-- > 0;) {
        // insert replaces the value of a key already there: for "A", "B", "A" position 2 goes in
        // first and 0 then overwrites it.
        exact_.insert(names_[i], qsizetype(i));
        // The key is a view of the string in names_, not a copy, so names_ must not change once
        // this is filled.
        if (printableAscii_)
            caseBlind_.insert({names_[i]}, qsizetype(i));
    }
}

qsizetype NameLookup::find(const QString& wanted) const
{
    if (const auto it = exact_.constFind(wanted); it != exact_.constEnd())
        return *it;
    const auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; };
    // The hash answers only when both sides are printable ASCII; otherwise the names are compared
    // one by one with sameName below.
    if (printableAscii_ && std::all_of(wanted.begin(), wanted.end(), printable))
        return caseBlind_.value({wanted}, -1);
    const auto it = std::find_if(names_.begin(), names_.end(),
                                 [&](const QString& name) { return sameName(name, wanted); });
    return it == names_.end() ? -1 : qsizetype(it - names_.begin());
}

namespace {

std::vector<QString> baseNamesOf(const DatabaseModel& model)
{
    std::vector<QString> names;
    names.reserve(model.tables.size());
    // Keeps the order of model.tables, so that a position found among the base names is also the
    // table's index.
    for (const Table& table : model.tables)
        names.push_back(baseNameOf(table.name));
    return names;
}

} // namespace

LinkedTables::LinkedTables(const DatabaseModel& model) : model_(model), bases_(baseNamesOf(model))
{
}

const Table* LinkedTables::find(const QString& storedName) const
{
    const qsizetype found = bases_.find(baseNameOf(storedName));
    return found < 0 ? nullptr : &model_.tables[std::size_t(found)];
}
