#pragma once

#include "CheckRules.h"
#include "FieldNameUses.h"
#include "MarkupText.h"
#include "TableDiagram.h"

#include <QByteArray>

#include <functional>
#include <vector>

class ReportOutput;

// The database as one self-contained HTML page, its data dictionary: the
// overview diagram (laid out by Graphviz, inline SVG, one drawing per group
// of linked tables or part of a large one, the tables without links listed),
// a section per table, the field names across tables, and the findings of
// --check when there are any. The page asks for nothing outside itself (its
// Content-Security-Policy forbids it) and reads without its one script,
// which only filters the tables by name. Names are always text, never markup.
class HtmlReport {
public:
    // Lays the diagram out, and meanwhile finds what check finds and makes
    // what precedes the drawings: laying the diagram out is the one part that
    // can fail (std::runtime_error), and a failure comes before anything is
    // written. The model must outlive the report.
    HtmlReport(const DatabaseModel& model, const std::function<std::vector<Finding>()>& check);

    void write(ReportOutput& out) const;

private:
    const DatabaseModel& model_;
    TableDiagram diagram_;
    std::vector<QByteArray> drawings_; // of each part of each group, in order
    Markup opening_; // the page up to the drawings
    std::vector<FieldNameUse> fieldNames_;
};
