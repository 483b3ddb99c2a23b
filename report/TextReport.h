#pragma once

#include "engine/Table.h"

#include <QStringList>
#include <string>

class ReportOutput;

// One line per field and per index of a table, in the form scripts and the
// engine's own reports use: "field: Name=… DataType=… Size=… Required=…" and
// "index: Name=… Fields=… Options=[…]". Names are printed escaped.
QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes);

// Writes the text report of a database, one table at a time, in the order
// given: for each table a "table: NAME" line, then its definition lines.
class TextReportWriter {
public:
    explicit TextReportWriter(ReportOutput& out);
    void write(const Table& table);

private:
    ReportOutput& out_;
    std::string text_;
};
