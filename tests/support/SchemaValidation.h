#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The JSON Schema of one of the dump's documents, as shipped in docs/
// ("tessarune-dump.schema.json" and its siblings).
QString schemaPath(const char* schemaFile);
QJsonObject schemaDocument(const char* schemaFile);

// Checks every document file against the schema with a real validator
// (python3-jsonschema, installed by scripts/install-dependencies.sh).
void expectValidAgainstSchema(const char* schemaFile, const QStringList& documentFiles);
