#pragma once

#include "ReportWriter.h"
#include "TableDiagram.h"

class ReportOutput;

// The diagram as Graphviz source: one digraph of the groups [first, first +
// count), left to right, each table a box of its name and key fields that
// links to "#table-N" (N its position in the model), referential integrity
// solid and labelled with its rule and fields, lookups dashed. Every name is
// in an HTML-like label, escaped as markup, so that no name can change the
// graph. Element ids are unique across all groups: "gG-tT" and "gG-lL".
QString dotSource(const TableDiagram& diagram, std::size_t first, std::size_t count);

// --format=dot: every group in one digraph, written once every table is
// known.
class DotReportWriter : public ReportWriter {
public:
    explicit DotReportWriter(ReportOutput& out) : out_(out) {}
    void begin(const DatabaseModel& model) override { model_ = &model; }
    void table(const Table&) override {}
    void finish() override;

private:
    ReportOutput& out_;
    const DatabaseModel* model_ = nullptr;
};
