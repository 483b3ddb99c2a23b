#pragma once

#include "engine/Table.h"

#include <QStringList>
#include <functional>
#include <vector>

// The database's tables in the engine's listing order, each found by its name.
class TableList {
public:
    TableList() = default;
    explicit TableList(std::vector<Table> tables) : tables_(std::move(tables)) { }

    const std::vector<Table>& tables() const { return tables_; }
    QStringList names() const;

    // The table of exactly that name; failing that, the first whose name
    // equals the text without regard to case.
    const Table* find(const QString& name) const;

    // The names of the tables that pass the test, in list order.
    QStringList namesWhere(const std::function<bool(const Table&)>& test) const;

private:
    std::vector<Table> tables_;
};

// The first definition of exactly that name; failing that, the first whose
// name equals the text without regard to case. The empty name finds only a
// definition whose name is empty.
const TFieldDef* findFieldDef(const TFieldDefs& fields, const QString& name);
const TIndexDef* findIndexDef(const TIndexDefs& indexes, const QString& name);
