#pragma once

#include <QString>
#include <QStringList>

// The standard streams as the command-line programs use them.

// Readies the streams before anything is read or written. A closed standard
// descriptor would be handed to the next file opened, and a report or a
// message meant for it would go there: each is held by /dev/null instead,
// open for reading only, so that writing to a closed standard output still
// fails and is reported (exit status 2 where even that fails). A closed pipe
// is a write error to report, not a reason to die silently.
void prepareStandardStreams();

// Prints a message on standard error, on a line of its own. The names in a
// message may hold anything: it is escaped as the reports escape names, so
// that it stays one line and sends the terminal nothing but text.
// Further lines (of what a database said) go each on a line of its own,
// indented under the message and escaped as it is, so that none of them can
// pass for a message of its own.
void printEscaped(const QString& message, const QStringList& furtherLines = {});

// Prints a text on standard output, as a report is written: 0 when it was
// written whole; otherwise 1, with "PROGRAM: cannot write the output: why".
int printText(const QString& programName, const QString& text);
