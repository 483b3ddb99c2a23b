#pragma once

#include "CheckRules.h"
#include "ReportWriter.h"

#include "catalogue/TableLinks.h"

#include <optional>

class ReportOutput;

// The database as one self-contained HTML page, its data dictionary: the
// overview diagram (laid out by Graphviz, inline SVG, one drawing per group
// of linked tables, the tables without links listed), a section per table,
// the field names across tables, and the findings of --check when there are
// any. The page asks for nothing outside itself (its Content-Security-Policy
// forbids it) and reads without its one script, which only filters the tables
// by name. Names are always text, never markup.
class HtmlReport : public ReportWriter {
public:
    // The findings are those of --check (checkDatabase with wholeFolder).
    HtmlReport(bool wholeFolder, ReportOutput& out);

    // Lays the diagram out, the one part that can fail (std::runtime_error),
    // so that a failure comes before anything is written.
    void begin(const DatabaseModel& model) override;
    void table(const Table& table) override;
    void finish() override;

private:
    ReportOutput& out_;
    const bool wholeFolder_;
    const DatabaseModel* model_ = nullptr;
    std::optional<LinkedTables> linkedTables_;
    std::size_t position_ = 0; // of the next table in the model
};
