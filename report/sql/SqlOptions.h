#pragma once

#include <QString>

// What the user asks of an SQL script beyond its dialect.
struct SqlOptions {
    bool clean = false; // drop the tables first, details before their masters
    QString schema; // PostgreSQL: the schema the tables go into; empty: the current one
    bool lowerCaseNames = false; // every name in lower case; names that would collide are an error
    bool lookupsAsForeignKeys = false; // a table lookup on its table's whole key becomes a foreign key
};
