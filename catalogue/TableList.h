#pragma once

#include "engine/TTable.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The database's tables in the engine's listing order, each name with the
// table object that holds its definitions.
class TableList {
public:
    struct Entry {
        QString name;
        std::unique_ptr<TTable> table;
    };

    void append(const QString& name, std::unique_ptr<TTable> table);
    const std::vector<Entry>& entries() const { return entries_; }
    QStringList names() const;

    // The first table whose name equals the text without regard to case.
    const TTable* find(const QString& name) const;

    // The names of the tables that pass the test, in list order.
    QStringList namesWhere(const std::function<bool(const TTable&)>& test) const;

private:
    std::vector<Entry> entries_;
};

// The first definition whose name equals the text without regard to case;
// the empty name finds only a definition whose name is empty.
const TFieldDef* findFieldDef(const TFieldDefs& fields, const QString& name);
const TIndexDef* findIndexDef(const TIndexDefs& indexes, const QString& name);
