#pragma once

#include "DiffChanges.h"

class ReportOutput;

// The changes as text, one line each: "TABLE: KIND: SUBJECT: BEFORE ->
// AFTER", where a subject, a before or an after that is empty is left out
// with its separator; names escaped. Nothing at all when nothing changed.
void writeDiffTextReport(const std::vector<Change>& changes, ReportOutput& out);

// The same as one JSON document, naming OLD and NEW as they were given;
// docs/tessarune-diff.schema.json describes it.
void writeDiffJsonReport(const QString& oldName, const QString& newName, const std::vector<Change>& changes,
                         ReportOutput& out);
