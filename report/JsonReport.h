#pragma once

#include "catalogue/DatabaseModel.h"

#include <QJsonObject>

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
QJsonObject tableJson(const TTable& table, const DatabaseModel& model);

void writeJsonReport(const DatabaseModel& model, ReportOutput& out);

// The document as UTF-8 bytes, indented, with every character that reports
// print escaped (report/Escaping.h) written as a JSON \u escape: JSON itself
// leaves DEL, the C1 controls and the format characters raw.
QByteArray jsonDocumentBytes(const QJsonObject& document);
