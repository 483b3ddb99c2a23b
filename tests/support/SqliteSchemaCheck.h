#pragma once

#include "SqlExpectations.h"
#include "SqliteDatabase.h"

// Checks with gtest expectations that a database an SQL script was loaded
// into holds the table as expected: PRAGMA table_info (names, types,
// NOT NULL, defaults and their values, primary key), index_list and
// index_xinfo (names, uniqueness, columns, order, case), foreign_key_list,
// and the autoincrement counter in sqlite_sequence.
void expectSqliteTable(SqliteDatabase& db, const ExpectedTable& table);

// A text literal for the statements of the checks.
QString sqliteText(const QString& text);
