#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>

// Report text built in a plain string of UTF-8: a report takes thousands of
// small appends, which a plain string makes without Qt's bookkeeping on
// each, and the output takes UTF-8 as it is.

// Whether the text is ASCII without the character excluded (a quote that
// must be doubled, say; 0 excludes nothing): appendAscii takes it as it is.
bool isAsciiWithout(QStringView text, char16_t excluded);

// Appends text known to be ASCII, such as the identifiers of field types.
void appendAscii(std::string& out, QStringView asciiText);

// Appends text in UTF-8. A report is mostly ASCII, which is copied as it is.
void appendUtf8(std::string& out, QStringView text);

// Appends a name escaped as escapeControlCharacters (Escaping.h) escapes it.
// Most names are printable ASCII with nothing to escape: those are copied as
// they are.
void appendEscaped(std::string& out, const QString& name);

void appendNumber(std::string& out, std::int64_t value);
