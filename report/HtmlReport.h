#pragma once

#include "CheckRules.h"

#include <string>
#include <vector>

class ReportOutput;

// The database as one self-contained HTML page, its data dictionary: the
// overview diagram (laid out by Graphviz, inline SVG, one drawing per group
// of linked tables, the tables without links listed), a section per table,
// the field names across tables, and the findings of --check when there are
// any. The page asks for nothing outside itself (its Content-Security-Policy
// forbids it) and reads without its one script, which only filters the tables
// by name. Names are always text, never markup.
class HtmlReport {
public:
    // Makes the whole page, the diagram laid out meanwhile: laying it out is
    // the one part that can fail (std::runtime_error), and a failure comes
    // before anything is written.
    HtmlReport(const DatabaseModel& model, const std::vector<Finding>& findings);

    void write(ReportOutput& out) const;

private:
    std::vector<std::string> parts_; // UTF-8 markup, in the page's order
};
