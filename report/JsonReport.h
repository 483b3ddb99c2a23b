#pragma once

#include "JsonMembers.h"
#include "JsonWriter.h"
#include "ReportWriter.h"

#include "catalogue/DatabaseModel.h"
#include "catalogue/TableLinks.h"

#include <optional>

class ReportOutput;

// The version of the JSON documents' layout; docs/tessarune-dump.schema.json
// and its siblings describe it.
constexpr int kJsonSchemaVersion = 1;

// The members every document of tessarune-dump has: the version of its
// layout and, in the documents of one database, that database as given and
// the folder it stands for. Their names fall among the document's own, so
// the head writes each where the order of names puts it.
class JsonDocumentHead {
public:
    // Begins the document's object; a model gives the database.
    JsonDocumentHead(JsonWriter& writer, const DatabaseModel* model);

    // The document's next member of its own, after the head's before it.
    template <typename Member>
    JsonWriter& key(Member member)
    {
        return key(memberName(member));
    }
    JsonWriter& key(std::string_view name);

    // The head's members that remain, and the end of the document's object.
    void end();

private:
    void writeUpTo(std::string_view name);

    JsonWriter& writer_;
    const DatabaseModel* model_;
    std::size_t next_ = 0; // the head member to write next, in the order of names
};

// Everything the model holds about a database as one JSON document, the same
// bytes for the same input: every table with its properties and files, its
// fields with their validity checks, its indexes, and its referential
// integrity; then the files left out. It is written a table at a time,
// never held whole: first what precedes the tables, then each table, in the
// model's order, then what follows them. The model gives the document's
// name, its notes and the tables that links name.
class JsonReportWriter : public ReportWriter {
public:
    explicit JsonReportWriter(ReportOutput& out);
    void begin(const DatabaseModel& model) override;
    void table(const Table& table) override;
    void finish() override;

private:
    void flush();

    std::optional<LinkedTables> linked_;
    ReportOutput& out_;
    JsonWriter writer_;
    std::optional<JsonDocumentHead> head_;
};

void writeJsonReport(const DatabaseModel& model, ReportOutput& out);
