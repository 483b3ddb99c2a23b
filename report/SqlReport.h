#pragma once

#include "SqlDialect.h"

#include "catalogue/DatabaseModel.h"

class ReportOutput;

// The database as one SQL script for the dialect: every table with its
// columns, checks, defaults, primary key, indexes and foreign keys, masters
// before their details, in one transaction. What SQL cannot express is a
// comment; docs/sql-type-mapping.md describes every choice.
void writeSqlReport(const DatabaseModel& model, const SqlDialect& dialect, ReportOutput& out);
