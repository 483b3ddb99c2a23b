#pragma once

#include "SqlDialect.h"
#include "SqlOptions.h"
#include "SqlTypes.h"

#include "catalogue/DatabaseModel.h"

#include <QStringList>
#include <vector>

// What an SQL script will create for a database, decided before any text is
// written: the names the dialect takes, the columns of keys and indexes, and
// the references it can express. What it cannot express is kept as notes.

struct SqlForeignKey {
    QString name; // the constraint's name; empty: the link has none
    std::size_t master = 0; // index into the plan's tables
    std::vector<int> detailFields; // 1-based positions in this table
    std::vector<int> masterFields; // 1-based positions in the master
    UpdateRule update = UpdateRule::Prohibit;
};

struct SqlIndex {
    QString name;
    const TIndexDef* definition = nullptr;
    std::vector<int> fields; // 1-based positions, in key order
};

struct SqlTable {
    const Table* table = nullptr;
    QString name;
    std::vector<QString> columns; // one per field
    std::vector<SqlColumnType> types; // one per field
    bool checksUsable = false; // the validity file's field checks count
    QString primaryKeyName;
    std::vector<int> primaryKey; // 1-based positions; empty: no primary key
    std::vector<SqlIndex> indexes; // the secondary indexes
    std::vector<SqlForeignKey> foreignKeys;
    QStringList notes; // what the script cannot express, in words
};

struct SqlSchema {
    std::vector<SqlTable> tables; // in the model's order
    std::vector<std::size_t> creationOrder; // masters before their details
};

// Raises EngineError where options.lowerCaseNames would give two things one name.
SqlSchema planSqlSchema(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options = {});
