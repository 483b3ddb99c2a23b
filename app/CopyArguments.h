#pragma once

#include "DumpArguments.h"

#include "copy/DatabaseCopy.h"

#include <QString>

// What the command line of tessarune-copy asks for.
struct CopyArguments {
    bool help = false;
    bool version = false;
    CopyOptions options; // --replace, --code-page, --names, --lookups-as-foreign-keys
    QString schema; // --schema, PostgreSQL only
    QString database;
    QString target;
};

// Whether TARGET names a PostgreSQL database (a postgresql:// or
// postgres:// URI, or a key=value connection string) rather than a file.
bool isPostgresTarget(const QString& target);

extern const char* const kCopyUsage;

// Parses the arguments (the program's name excluded); raises UsageError.
CopyArguments parseCopyArguments(const QStringList& arguments);
