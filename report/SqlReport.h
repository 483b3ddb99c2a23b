#pragma once

#include "SqlDialect.h"
#include "SqlOptions.h"

#include "catalogue/DatabaseModel.h"

// The database as one SQL script for the dialect, line by line: every table
// with its columns, checks, defaults, primary key, indexes and foreign keys,
// masters before their details, in one transaction. What SQL cannot express
// is a comment; docs/sql-type-mapping.md describes every choice. Raises
// EngineError where the options ask for names the script cannot give.
QStringList sqlScript(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options = {});
