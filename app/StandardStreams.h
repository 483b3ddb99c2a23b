#pragma once

#include <QString>

// The standard streams as the command-line programs use them.

// A closed standard descriptor would be handed to the next file opened, and
// a report or a message meant for it would go there. Each is held by
// /dev/null instead, open for reading only, so that writing to a closed
// standard output still fails and is reported. Exits with status 2 where
// even that fails.
void holdStandardDescriptors();

// Prints a message on standard error, on a line of its own. The names in a
// message may hold anything: it is escaped as the reports escape names, so
// that it stays one line and sends the terminal nothing but text.
void printEscaped(const QString& message);
