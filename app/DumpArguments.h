#pragma once

#include "engine/TableReader.h"
#include "report/CsvReport.h"
#include "report/sql/SqlDataReport.h"
#include "report/sql/SqlDialect.h"
#include "report/sql/SqlOptions.h"

#include <QStringList>
#include <stdexcept>

// Print the structure, check it for faults, or compare two databases.
enum class DumpMode { Dump, Check, Diff };

// What --format asks for; --check and --diff take Text and Json only.
enum class DumpFormat { Text, Json, Sql, Html, Dot, Csv };

// What the command line of tessarune-dump asks for.
struct DumpArguments {
    bool help = false;
    bool version = false;
    DumpMode mode = DumpMode::Dump;
    DumpFormat format = DumpFormat::Text;
    const SqlDialect* dialect = &sqliteDialect(); // --dialect of --format=sql
    QStringList tables; // --table, in the order given
    BinaryEncoding blobs = BinaryEncoding::Base64; // --blobs of --format=csv
    bool withData = false; // --with-data of --format=sql
    SqlSections sections; // --section of --with-data; every section without
    QString outputFile; // empty: standard output
    QString database; // OLD of --diff
    QString newDatabase; // NEW of --diff
    CodePageOverrides codePages; // --code-page
    SqlOptions sql; // --clean, --schema, --names, --lookups-as-foreign-keys
};

// A command line that asks for nothing the tool can do; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage text printed by --help.
extern const char* const kDumpUsage;

// Adds the table's or every table's code page of --code-page=N or
// --code-page=TABLE=N (a table's name may itself hold "="); raises UsageError.
void addCodePage(const QString& value, CodePageOverrides& codePages);

// Parses the arguments (the program's name excluded); raises UsageError.
DumpArguments parseDumpArguments(const QStringList& arguments);
