#pragma once

#include "engine/TTable.h"

#include <QStringList>
#include <functional>
#include <vector>

// The database's tables in the engine's listing order, each found by its name.
class TableList {
public:
    TableList() = default;
    explicit TableList(std::vector<TTable> tables) : tables_(std::move(tables)) { }

    const std::vector<TTable>& tables() const { return tables_; }
    QStringList names() const;

    // The table of exactly that name; failing that, the first whose name
    // equals the text without regard to case.
    const TTable* find(const QString& name) const;

    // The names of the tables that pass the test, in list order.
    QStringList namesWhere(const std::function<bool(const TTable&)>& test) const;

private:
    std::vector<TTable> tables_;
};

// The first definition of exactly that name; failing that, the first whose
// name equals the text without regard to case. The empty name finds only a
// definition whose name is empty.
const TFieldDef* findFieldDef(const TFieldDefs& fields, const QString& name);
const TIndexDef* findIndexDef(const TIndexDefs& indexes, const QString& name);
