#pragma once

#include "ReportWriter.h"
#include "TableDiagram.h"

class ReportOutput;

// Beyond this many links in one group, labels on the arrows would take most
// of the drawing's room and most of dot's time (each label is a node of its
// own in the layout): the arrows carry their labels as tooltips instead.
constexpr std::size_t kLabelledLinks = 100;

// One drawing of the diagram as Graphviz source: that part of that group,
// left to right, each table a box of its name and key fields that links to
// "#table-N" (N its position in the model), referential integrity solid and
// labelled with its rule and fields, lookups dashed. Every name is in an
// HTML-like label, escaped as markup, so that no name can change the graph.
// Element ids are unique across all drawings: "gG-tT" for a table's box in
// its own part, "gG-pP-tT" for it drawn again in part P, "gG-lL" for a link.
QString dotSource(const TableDiagram& diagram, std::size_t group, std::size_t part);

// --format=dot: every group whole, in one digraph, written once every table
// is known.
class DotReportWriter : public ReportWriter {
public:
    explicit DotReportWriter(ReportOutput& out) : out_(out) { }
    void begin(const DatabaseModel& model) override { model_ = &model; }
    void table(const Table&) override { }
    void finish() override;

private:
    ReportOutput& out_;
    const DatabaseModel* model_ = nullptr;
};
