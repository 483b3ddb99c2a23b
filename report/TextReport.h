#pragma once

#include "engine/TTable.h"

#include <QStringList>

class ReportOutput;

// One line per field and per index of a table, in the form scripts and the
// engine's own reports use: "field: Name=… DataType=… Size=… Required=…" and
// "index: Name=… Fields=… Options=[…]". Names are printed escaped.
QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes);

// The text report of one table, as a database's report holds it for each of
// its tables in turn: a "table: NAME" line, then its definition lines.
void writeTextReport(const TTable& table, ReportOutput& out);
