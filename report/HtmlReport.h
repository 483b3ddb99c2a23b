#pragma once

#include "CheckRules.h"
#include "FieldNameUses.h"
#include "MarkupText.h"
#include "ReportWriter.h"
#include "TableDiagram.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

class ReportOutput;

// The database as one self-contained HTML page, its data dictionary: the
// overview diagram (laid out by Graphviz, inline SVG, one drawing per group
// of linked tables or part of a large one, the tables without links listed),
// a section per table, the field names across tables, and the findings of
// --check when there are any. The page asks for nothing outside itself (its
// Content-Security-Policy forbids it) and reads without its one script,
// which only filters the tables by name. Names are always text, never markup.
class HtmlPage {
public:
    // Lays the diagram out, and meanwhile finds what check finds and makes
    // what precedes the drawings: laying the diagram out is the one part that
    // can fail (std::runtime_error), and a failure comes before anything is
    // written. The model must outlive the page.
    HtmlPage(const DatabaseModel& model, const std::function<std::vector<Finding>()>& check);

    void write(ReportOutput& out) const;

private:
    const DatabaseModel& model_;
    TableDiagram diagram_;
    std::vector<QByteArray> drawings_; // of each part of each group, in order
    Markup opening_; // the page up to the drawings
    std::vector<FieldNameUse> fieldNames_;
};

// --format=html: the page of the database read whole, with the findings of
// --check (checkDatabase with wholeFolder). The page writes its table
// sections itself, made on all cores, once the diagram is laid out.
class HtmlReport : public ReportWriter {
public:
    HtmlReport(bool wholeFolder, ReportOutput& out);

    // Lays the diagram out: a failure comes before anything is written.
    void begin(const DatabaseModel& model) override;
    void table(const Table&) override { }
    void finish() override;

private:
    ReportOutput& out_;
    const bool wholeFolder_;
    std::optional<HtmlPage> page_;
};
