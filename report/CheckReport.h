#pragma once

#include "CheckRules.h"
#include "ReportWriter.h"

class ReportOutput;

// The findings of --check as text: one line "SUBJECT: RULE: DETAIL" per
// finding, names escaped, then a line that sums them up.
void writeCheckTextReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out);

// The same as one JSON document; docs/tessarune-check.schema.json describes it.
void writeCheckJsonReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out);

// --check: the findings, made in begin, written in finish in the form asked.
class CheckReportWriter : public ReportWriter {
public:
    // wholeFolder as checkDatabase takes it.
    CheckReportWriter(ListForm form, bool wholeFolder, ReportOutput& out)
        : form_(form), wholeFolder_(wholeFolder), out_(out)
    {
    }
    void begin(const DatabaseModel& model) override;
    void table(const Table&) override { }
    void finish() override;

    const std::vector<Finding>& findings() const { return findings_; }

private:
    const ListForm form_;
    const bool wholeFolder_;
    ReportOutput& out_;
    const DatabaseModel* model_ = nullptr;
    std::vector<Finding> findings_;
};
