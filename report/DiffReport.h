#pragma once

#include "DiffChanges.h"
#include "ReportWriter.h"

class ReportOutput;

// The changes as text, one line each: "TABLE: KIND: SUBJECT: BEFORE ->
// AFTER", where a subject, a before or an after that is empty is left out
// with its separator; names escaped. Nothing at all when nothing changed.
void writeDiffTextReport(const std::vector<Change>& changes, ReportOutput& out);

// The same as one JSON document, naming OLD and NEW as they were given;
// docs/tessarune-diff.schema.json describes it.
void writeDiffJsonReport(const QString& oldName, const QString& newName, const std::vector<Change>& changes,
                         ReportOutput& out);

// --diff: the changes from the old model to the one begun with, made in
// begin, written in finish in the form asked, naming OLD and NEW as they
// were given; only the tables named are compared (every one without).
class DiffReportWriter : public ReportWriter {
public:
    struct Sides {
        const DatabaseModel& oldModel;
        QString oldName;
        QString newName;
    };
    DiffReportWriter(ListForm form, Sides sides, const QStringList& tables, ReportOutput& out)
        : form_(form), sides_(std::move(sides)), tables_(tables), out_(out)
    {
    }
    void begin(const DatabaseModel& newModel) override { changes_ = diffDatabases(sides_.oldModel, newModel, tables_); }
    void table(const Table&) override { }
    void finish() override;

    const std::vector<Change>& changes() const { return changes_; }

private:
    const ListForm form_;
    const Sides sides_;
    const QStringList tables_;
    ReportOutput& out_;
    std::vector<Change> changes_;
};
