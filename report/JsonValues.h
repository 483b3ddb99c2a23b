#pragma once

#include "engine/FieldValue.h"
#include "engine/Table.h"
#include "engine/ValidityChecks.h"

#include <QJsonValue>
#include <QStringList>
#include <optional>

// A field value as JSON: numbers as numbers, dates, times and timestamps in
// ISO 8601, text as a string, logical as true or false, blank as null. Raw
// bytes of a Bytes field are {"hex": "..."}; stored bytes that form no value
// of the field's kind are {"undecoded": "..."}.
QJsonValue jsonValue(const FieldValue& value);

// The names the documents give a validity file's status and a referential
// rule's update behaviour; reading a document back uses the same.
QString validityStatusName(ValidityStatus status);
std::optional<ValidityStatus> validityStatusNamed(const QString& name);
QStringList validityStatusNames();
QString updateRuleName(UpdateRule rule);
QStringList updateRuleNames();

// ISO 8601 without a time zone: Paradox stores local dates and times. Years
// after 9999 take the expanded form, "+10000-01-01".
QString isoTimestamp(const QDateTime& timestamp);
QString isoDate(const QDate& date);
// A date as isoDate writes it; an invalid date where the text is none.
QDate dateFromIso(const QString& text);

// Where the code page a table is read in comes from, as the documents name it.
QString codePageSourceName(CodePageSource source);
CodePageSource codePageSourceNamed(const QString& name);
QStringList codePageSourceNames();
