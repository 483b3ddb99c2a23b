#pragma once

#include "catalogue/DatabaseModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

// The JSON documents of the reports as the tests take them.

// The JSON report of the model as writeJsonReport writes it to a file.
QByteArray jsonReportBytes(const DatabaseModel& model);

// The object the bytes hold, failing the test where they hold none.
QJsonObject parsedObject(const QByteArray& json);

// The document as Qt's own JSON writer writes it, laid out as the reports
// lay theirs out: indented by four spaces, and every character that reports
// print escaped (catalogue/VisibleText.h) written as a \u escape. The
// reports were written so before they were written without Qt's objects;
// their bytes are still these.
QByteArray qtWrittenDocument(const QJsonObject& document);

// A value as Qt's compact JSON writes it, its characters as they are.
QByteArray qtWrittenValue(const QJsonValue& value);
