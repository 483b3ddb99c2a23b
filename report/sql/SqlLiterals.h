#pragma once

#include "SqlDialect.h"

#include "engine/FieldValue.h"

#include <QString>
#include <string>

// Pieces of SQL text that come from names and values of the database: each
// is quoted or escaped so that nothing in it can end it early.

// "name", an inner " doubled: the same in both dialects.
QString quotedIdentifier(const QString& name);

// 'text', an inner ' doubled.
QString quotedText(const QString& text);

// A text value as the dialect's script writes it: quotedText, but where the
// dialect writes a carriage return as an expression of its own, the text
// in parts around each one: ('a' || char(13) || 'b').
QString textValue(const SqlDialect& dialect, const QString& text);

// A "--" comment line with control characters escaped, so that it ends where
// the line ends.
QString commentLine(const QString& text);

// Whether the text is a decimal number as SQL writes one: -?[0-9]+(.[0-9]+)?
bool isDecimalNumber(QStringView text);

// Why a value has no SQL form, the same for literals and for rows.
namespace unwritable {
// Dates keep the four-digit years every database reads back alike.
bool outsideYears(const QDate& date);
QString number(double number);
QString decimal(const QString& digits);
QString nulInText();
QString date();
QString time();
QString timestamp();
QString storedBytes(const QByteArray& bytes);
} // namespace unwritable
// The same three, appended in UTF-8 to a script being written.
void appendQuotedIdentifier(std::string& out, QStringView name);
void appendQuotedText(std::string& out, QStringView text);
// A part of the text of a '…' literal written in parts: an inner ' doubled.
void appendTextLiteralPart(std::string& out, QStringView text);
void appendCommentLine(std::string& out, const QString& text);

// A field value as a literal of the dialect. Blank has none (no DEFAULT, no
// bound); a value no literal can hold has none either and says why.
struct SqlLiteral {
    QString text; // empty when there is none
    QString unwritable; // why there is none; empty for blank
};
SqlLiteral sqlLiteral(const SqlDialect& dialect, const FieldValue& value);
