#pragma once

#include "catalogue/DatabaseModel.h"

#include <optional>

// What an export left out of a database read leniently, in words: the files
// the reader set aside (model.leftOut), each index file left out of its table,
// each table read in a code page other than its own or in none, and each
// table that could not be read at all. The JSON document's notes,
// the SQL script's comments and the dump's standard error say the same.
QStringList exportNotes(const DatabaseModel& model);

// One index file left out of its table.
QString leftOutIndexNote(const QString& tableName, const FileProblem& problem);

// One table left out as a whole.
QString leftOutTableNote(const TableFailure& failure);

// What is said of the code page a table is read in: one no converter knows,
// or one given over what the table states; nothing otherwise.
std::optional<QString> codePageNote(const Table& table);
