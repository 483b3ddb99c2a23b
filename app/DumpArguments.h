#pragma once

#include <QStringList>
#include <stdexcept>

// What the command line of tessarune-dump asks for.
struct DumpArguments {
    bool help = false;
    bool version = false;
    QString format = QStringLiteral("text");
    QStringList tables; // --table, in the order given
    QString outputFile; // empty: standard output
    QString database;
};

// A command line that asks for nothing the tool can do; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage text printed by --help.
extern const char* const kDumpUsage;

// Parses the arguments (the program's name excluded); raises UsageError.
DumpArguments parseDumpArguments(const QStringList& arguments);
