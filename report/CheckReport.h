#pragma once

#include "CheckRules.h"

class ReportOutput;

// The findings of --check as text: one line "SUBJECT: RULE: DETAIL" per
// finding, names escaped, then a line that sums them up.
void writeCheckTextReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out);

// The same as one JSON document; docs/tessarune-check.schema.json describes it.
void writeCheckJsonReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out);
