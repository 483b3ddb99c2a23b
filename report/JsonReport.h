#pragma once

#include "ReportWriter.h"

#include "catalogue/DatabaseModel.h"
#include "catalogue/TableLinks.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

class ReportOutput;

// The version of the JSON document's layout; docs/tessarune-dump.schema.json
// describes it.
constexpr int kJsonSchemaVersion = 1;

// Everything the model holds about a database as one JSON document, the same
// bytes for the same input: every table with its properties and files, its
// fields with their validity checks, its indexes, and its referential
// integrity; then the files left out.
QJsonObject databaseJson(const DatabaseModel& model);

// One table of that document; the HTML report shows the same facts.
QJsonObject tableJson(const Table& table, const LinkedTables& tables);

// The same document written a table at a time, never held whole: first
// what precedes the tables, then each table, in the model's order, then
// what follows them. The model gives the document's name, its notes and
// the tables that links name.
class JsonReportWriter : public ReportWriter {
public:
    explicit JsonReportWriter(ReportOutput& out);
    void begin(const DatabaseModel& model) override;
    void table(const Table& table) override;
    void finish() override;

private:
    std::optional<LinkedTables> linked_;
    ReportOutput& out_;
    QByteArray end_;
    QByteArray text_;
    bool written_ = false;
};

void writeJsonReport(const DatabaseModel& model, ReportOutput& out);

// The document as UTF-8 bytes, indented, with every character that reports
// print escaped (report/Escaping.h) written as a JSON \u escape: JSON itself
// leaves DEL, the C1 controls and the format characters raw.
QByteArray jsonDocumentBytes(const QJsonObject& document);
