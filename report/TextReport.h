#pragma once

#include "ReportWriter.h"

#include "engine/Table.h"

#include <QStringList>
#include <string>

class ReportOutput;

// One line per field and per index of a table, in the form scripts and the
// engine's own reports use: "field: Name=… DataType=… Size=… Required=…" and
// "index: Name=… Fields=… Options=[…]". Names are printed escaped.
QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes);

// The text report of a database, written as its tables are read: for each
// table a "table: NAME" line, then its definition lines.
class TextReportWriter : public ReportWriter {
public:
    explicit TextReportWriter(ReportOutput& out);
    bool streams() const override { return true; }
    void begin(const DatabaseModel&) override { }
    void table(const Table& table) override;
    void finish() override { }

private:
    ReportOutput& out_;
    std::string text_;
};
