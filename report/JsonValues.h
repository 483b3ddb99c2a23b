#pragma once

#include "EnumNames.h"

#include "engine/FieldValue.h"
#include "engine/Table.h"
#include "engine/ValidityChecks.h"

#include <QString>

class JsonWriter;

// A field value as JSON: numbers as numbers, dates, times and timestamps in
// ISO 8601, text as a string, logical as true or false, blank as null. Raw
// bytes of a Bytes field are {"hex": "..."}; stored bytes that form no value
// of the field's kind are {"undecoded": "..."}.
void writeJsonValue(JsonWriter& writer, const FieldValue& value);
// The same as compact JSON text, its characters as they are: the same text
// whether the value came from the files or from a saved document.
QString jsonValueText(const FieldValue& value);

// The names the documents give a validity file's status, a referential
// rule's update behaviour and where the code page a table is read in comes
// from; reading a document back uses the same.
inline constexpr auto kValidityStatusNames = enumNames<ValidityStatus>({
    {ValidityStatus::Absent, "absent"},
    {ValidityStatus::Current, "current"},
    {ValidityStatus::OldFormat, "old-format"},
    {ValidityStatus::OutOfDate, "out-of-date"},
    {ValidityStatus::Damaged, "damaged"},
});
inline constexpr auto kUpdateRuleNames = enumNames<UpdateRule>(
    {{UpdateRule::Cascade, "cascade"}, {UpdateRule::Prohibit, "prohibit"}});
inline constexpr auto kCodePageSourceNames = enumNames<CodePageSource>({
    {CodePageSource::Header, "header"},
    {CodePageSource::LanguageDriver, "language-driver"},
    {CodePageSource::Default, "default"},
    {CodePageSource::Override, "override"},
});

// How the texts of the reports name an update rule.
inline QString updateRuleName(UpdateRule rule)
{
    return kUpdateRuleNames.text(rule);
}

// ISO 8601 without a time zone: Paradox stores local dates and times. Years
// after 9999 take the expanded form, "+10000-01-01".
QString isoTimestamp(const QDateTime& timestamp);
QString isoDate(const QDate& date);
// A date as isoDate writes it; an invalid date where the text is none.
QDate dateFromIso(const QString& text);
