#pragma once

#include "catalogue/DatabaseModel.h"

class ReportOutput;

// The one shape of tessarune-dump's reports: what comes before the tables,
// each table in the order of the database, what comes after them. Each
// format decides whether it streams. One that needs no more than the table
// at hand says so: it is begun before the database is read, with only the
// database's name and folder, and handed each table as soon as it is read,
// so that no table is held longer. Any other is begun with the database read
// whole (what links tables, a diagram, masters before details need), then
// handed its tables in the model's order.
//
// Whatever can fail (a plan, a layout) fails in begin, before the first
// word: a writer writes to a ReportOutput, which creates its file only then.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    virtual bool streams() const { return false; }
    // The model outlives the writer's finish().
    virtual void begin(const DatabaseModel& model) = 0;
    virtual void table(const Table& table) = 0;
    virtual void finish() = 0;
};

// A model read whole, written: begin, each of its tables, finish.
void writeModel(ReportWriter& writer, const DatabaseModel& model);

// How --check and --diff list what they find: a line of text each, or one
// JSON document.
enum class ListForm { Lines, Json };
