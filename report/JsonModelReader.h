#pragma once

#include "JsonTree.h"

#include "catalogue/DatabaseModel.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>

// A document that is not what tessarune-dump --format=json writes. The
// message names the document and the place in it ("before.json:
// tables[2].fields[0].type: ...").
class JsonModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What is wrong with a saved structure, and where in it: the path of the
// value ("tables[2].fields[0].type", empty for the document's object) and
// what.
struct SavedStructureFault {
    QString path;
    QString what;
};

// A JSON document whose object has a "schemaVersion", read: the model it
// holds, or what is wrong with it (what readJsonModel then says).
struct SavedStructure {
    DatabaseModel model;
    std::optional<SavedStructureFault> fault;
};

// The saved structure the bytes hold, when they are a JSON document whose
// object has a "schemaVersion": what tells a saved structure from anything
// else given in place of a database. Nothing otherwise.
std::optional<SavedStructure> savedStructureDocument(const QByteArray& bytes);
// The same, the document read from the source a piece at a time, never
// held whole (nothing also where it cannot be read to its end).
std::optional<SavedStructure> savedStructureDocument(const JsonTree::ByteSource& source);

// Why the bytes are not such a document, and where: "not UTF-8 at line 3,
// byte 70", "not JSON: an object is not closed, at the end (line 9, after
// byte 212)", "not JSON: more follows the end of the document, at line 10, byte
// 214", ...
QString whyNotASavedStructure(const QByteArray& bytes);

// The bytes of a document written by tessarune-dump --format=json (schema
// version 1) are read back into the model it was written from, strictly:
// every member the schema requires, nothing it does not know, every value of
// its kind and in its range, and the derived members (an index's flags, the
// names of linked fields) agreeing with what they derive from.
// writeJsonReport writes the document again. What the document does not
// hold stays empty: the physical sizes of fields and the header's block
// counters. This gives the model, or raises JsonModelError naming the
// document and what is wrong with it.
DatabaseModel readJsonModel(SavedStructure document, const QString& documentName);
