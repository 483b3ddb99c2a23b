#pragma once

#include "catalogue/DatabaseModel.h"

class ReportOutput;

// One line per field and per index of a table, in the form scripts and the
// engine's own reports use: "field: Name=… DataType=… Size=… Required=…" and
// "index: Name=… Fields=… Options=[…]". Names are printed escaped.
QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes);

// The text report of a database: for each table a "table: NAME" line, then
// its definition lines.
void writeTextReport(const DatabaseModel& model, ReportOutput& out);
