// tessarune-dump: prints, checks or compares the structure of a Paradox
// database for scripts.
#include "DumpArguments.h"
#include "NativeArguments.h"
#include "OutputPlace.h"
#include "StandardStreams.h"

#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "engine/NativePath.h"
#include "engine/RecordStream.h"
#include "engine/Settings.h"
#include "engine/Session.h"
#include "report/CheckReport.h"
#include "report/CsvReport.h"
#include "report/DiffReport.h"
#include "report/DotDiagram.h"
#include "report/ExportNotes.h"
#include "report/HtmlReport.h"
#include "report/JsonModelReader.h"
#include "report/JsonReport.h"
#include "report/ReportOutput.h"
#include "report/sql/SqlDataReport.h"
#include "report/sql/SqlReport.h"
#include "report/TextReport.h"

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr int kDatabaseFault = 1;
constexpr int kUsageError = 2;
// --check and --diff find faults and changes with 1; trouble is 2.
constexpr int kFound = 1;
constexpr int kTrouble = 2;
// The largest document --diff reads (docs/man/tessarune-dump.1).
constexpr std::size_t kMaxDocumentBytes = std::size_t(128) * 1024 * 1024;

// Faults of the database speak for themselves ("TABLE: what is wrong").
void printError(const QString& message)
{
    printEscaped(message);
}

bool isRegularFile(const QString& argument)
{
    std::error_code error;
    return std::filesystem::is_regular_file(fileSystemPathOf(argument), error);
}

// The folders and documents the run reads. An alias that names no folder is
// reported when the database is read.
ReadPlaces readPlaces(const DumpArguments& arguments, const Settings& settings)
{
    ReadPlaces places;
    const Session session(settings);
    for (const QString& database : {arguments.database, arguments.newDatabase}) {
        if (database.isEmpty())
            continue;
        if (isRegularFile(database)) {
            places.files << database;
            continue;
        }
        try {
            places.folders << session.directoryOf(database);
        } catch (const EngineError&) {
        }
    }
    return places;
}

// The settings, with a note on standard error for each one not used.
Settings loadSettingsNoting()
{
    Settings settings = loadSettings();
    for (const QString& note : settings.notes)
        printError(note);
    return settings;
}

std::unique_ptr<ReportOutput> openOutput(const QString& outputFile)
{
    return outputFile.isEmpty() ? std::make_unique<ReportOutput>() : std::make_unique<ReportOutput>(outputFile);
}

// Writes out a report; false when that failed, with the reason printed.
bool finished(ReportOutput& out)
{
    const auto failure = out.finish();
    if (failure)
        printError(QStringLiteral("tessarune-dump: cannot write the output: %1").arg(*failure));
    return !failure;
}

int printed(const QString& text)
{
    return printText(QStringLiteral("tessarune-dump"), text);
}

// The records of one table. The output is opened once the table is: a table
// that cannot be found or opened leaves an output file untouched.
int dumpRecords(const DumpArguments& arguments)
{
    const Settings settings = loadSettings();
    Session session(settings);
    for (const QString& password : settings.TablePasswords)
        session.addPassword(password);
    const QString tableName = listedTableNamed(session, arguments.database, arguments.tables.first());
    RecordStream records(session, arguments.database, tableName, arguments.codePages.forTable(tableName));
    const auto out = openOutput(arguments.outputFile);
    writeCsvReport(records, *binaryEncodingNamed(arguments.blobs), *out);
    return finished(*out) ? 0 : kDatabaseFault;
}

// The SQL script with rows: a table whose records stop early is named and
// gives exit status 1, as does a table left out; the others are whole.
int dumpWithData(Session& session, const DatabaseModel& model, const SqlDataScript& script,
                 const DumpArguments& arguments, ReportOutput& out)
{
    SqlSections sections;
    if (!arguments.section.isEmpty()) {
        const SqlSection only = *sqlSectionNamed(arguments.section);
        sections = {only == SqlSection::PreData, only == SqlSection::Data, only == SqlSection::PostData};
    }
    const std::vector<SqlDataFault> faults
        = writeSqlDataReport(session, model, *sqlDialectNamed(arguments.dialect), script, sections, out);
    for (const QString& note : exportNotes(model))
        printError(note);
    bool rowsStop = false;
    for (const SqlDataFault& fault : faults) {
        if (fault.kind == SqlDataFault::Kind::RowsStop) {
            printError(QStringLiteral("%1: the rows stop early: %2").arg(fault.tableName, fault.detail));
            rowsStop = true;
        } else {
            printError(QStringLiteral("warning: %1: %2 values no SQL column holds are NULL; the first: %3")
                           .arg(fault.tableName)
                           .arg(fault.count)
                           .arg(fault.detail));
        }
    }
    return finished(out) && !rowsStop && model.failures.empty() ? 0 : kDatabaseFault;
}

int dump(const DumpArguments& arguments)
{
    if (arguments.format == QLatin1String("csv"))
        return dumpRecords(arguments);
    const bool json = arguments.format == QLatin1String("json");
    const bool sql = arguments.format == QLatin1String("sql");
    const bool dot = arguments.format == QLatin1String("dot");
    const Settings settings = loadSettingsNoting();
    Session session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onlyTables = arguments.tables;
    options.table.codePages = arguments.codePages;
    // The SQL script is built from the same facts as the JSON document.
    options.table.judgePrimaryIndex = json || sql || dot;
    std::unique_ptr<ReportOutput> out;
    DatabaseModel model;
    QStringList notes; // of the tables the text report does not keep
    if (json || sql || dot) {
        // An export writes what it can: a faulty index file is left out of
        // its table and an unreadable table out of the export, each noted.
        options.onFailure = OnTableFailure::GoOn;
        options.table.indexFaults = IndexFaults::Collect;
        model = readDatabase(session, arguments.database, options);
        // A script the options cannot give leaves an output file untouched.
        const SqlDialect& dialect = *sqlDialectNamed(arguments.dialect);
        if (sql && arguments.withData) {
            const SqlDataScript script = planSqlDataScript(model, dialect, arguments.sql);
            out = openOutput(arguments.outputFile);
            return dumpWithData(session, model, script, arguments, *out);
        }
        const std::optional<SqlSchema> schema
            = sql ? std::optional<SqlSchema>(planSqlSchema(model, dialect, arguments.sql)) : std::nullopt;
        out = openOutput(arguments.outputFile);
        if (json)
            writeJsonReport(model, *out);
        else if (dot)
            writeDotReport(model, *out);
        else if (schema)
            writeSqlScript(model, *schema, dialect, arguments.sql, *out);
    } else {
        // Table by table as the tables are read, so that a large database is
        // never held whole. The output is opened with the first table: a
        // database that cannot be listed leaves an output file untouched.
        std::optional<TextReportWriter> report;
        const auto openedReport = [&]() -> TextReportWriter& {
            if (!report) {
                out = openOutput(arguments.outputFile);
                report.emplace(*out);
            }
            return *report;
        };
        model = readDatabase(session, arguments.database, options, [&](const Table& table) {
            openedReport().write(table);
            if (const auto note = codePageNote(table))
                notes << *note;
        });
        openedReport();
    }
    for (const QString& note : exportNotes(model) + notes)
        printError(note);
    // Scripts must notice a table that is missing from the output.
    return finished(*out) && model.failures.empty() ? 0 : kDatabaseFault;
}

// Every table as far as it can be read: a damaged one does not stop the
// others, and a protected one whose password is not held is a finding.
DatabaseModel readForCheck(const DumpArguments& arguments)
{
    const Settings settings = loadSettingsNoting();
    Session session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onlyTables = arguments.tables;
    options.table.codePages = arguments.codePages;
    options.onFailure = OnTableFailure::GoOn;
    options.table.judgePrimaryIndex = true;
    options.table.indexFaults = IndexFaults::Collect;
    return readDatabase(session, arguments.database, options);
}

// The data dictionary shows the findings of --check, so it reads the database
// as --check does: a table that cannot be read is among them.
int dumpHtml(const DumpArguments& arguments)
{
    const DatabaseModel model = readForCheck(arguments);
    const std::vector<Finding> findings = checkDatabase(model, arguments.tables.isEmpty());
    const HtmlReport report(model, findings);
    const auto out = openOutput(arguments.outputFile);
    report.write(*out);
    for (const QString& note : exportNotes(model))
        printError(note);
    // Like the other exports: scripts must notice a table left out.
    return finished(*out) && model.failures.empty() ? 0 : kDatabaseFault;
}

int check(const DumpArguments& arguments)
{
    const DatabaseModel model = readForCheck(arguments);
    const std::vector<Finding> findings = checkDatabase(model, arguments.tables.isEmpty());
    const auto out = openOutput(arguments.outputFile);
    if (arguments.format == QLatin1String("json"))
        writeCheckJsonReport(model, findings, *out);
    else
        writeCheckTextReport(model, findings, *out);
    if (!finished(*out))
        return kTrouble;
    return findings.empty() ? 0 : kFound;
}

// A regular file given for OLD or NEW must hold a structure saved by
// --format=json; anything else names a database. A document is read whole,
// and parsing takes a few times its size again: beyond kMaxDocumentBytes it
// is refused rather than let to take the machine's memory.
std::optional<QJsonObject> savedStructure(const QString& argument)
{
    if (!isRegularFile(argument))
        return std::nullopt;
    const std::filesystem::path path = fileSystemPathOf(argument);
    const auto tooLarge = [&] {
        return EngineError(QStringLiteral("%1: larger than the %2 MiB a saved structure may have")
                               .arg(argument)
                               .arg(kMaxDocumentBytes / (1024 * 1024)));
    };
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxDocumentBytes)
        throw tooLarge();
    std::ifstream file(path, std::ios::binary);
    std::string bytes(error ? 0 : std::size_t(size), '\0');
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    if (file.peek() != std::ifstream::traits_type::eof())
        throw tooLarge(); // it grew while being read
    const QByteArray document = QByteArray::fromStdString(bytes);
    if (auto structure = savedStructureDocument(document))
        return structure;
    throw EngineError(QStringLiteral("%1: a file, but not the structure of a database as tessarune-dump "
                                     "--format=json writes it: %2")
                          .arg(argument, whyNotASavedStructure(document)));
}

DatabaseModel readSide(const QString& argument, const Settings& settings, const CodePageOverrides& codePages)
{
    if (const auto document = savedStructure(argument))
        return readJsonModel(*document, argument);
    Session session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onFailure = OnTableFailure::GoOn; // only the tables compared must be readable
    options.table.judgePrimaryIndex = true; // as --format=json reads them
    options.table.codePages = codePages;
    return readDatabase(session, argument, options);
}

int diff(const DumpArguments& arguments)
{
    const Settings settings = loadSettingsNoting();
    const DatabaseModel oldModel = readSide(arguments.database, settings, arguments.codePages);
    const DatabaseModel newModel = readSide(arguments.newDatabase, settings, arguments.codePages);
    const std::vector<Change> changes = diffDatabases(oldModel, newModel, arguments.tables);
    const auto out = openOutput(arguments.outputFile);
    if (arguments.format == QLatin1String("json"))
        writeDiffJsonReport(arguments.database, arguments.newDatabase, changes, *out);
    else
        writeDiffTextReport(changes, *out);
    if (!finished(*out))
        return kTrouble;
    return changes.empty() ? 0 : kFound;
}

// --check and --diff report every error with their own exit status.
int checkOrDiff(const DumpArguments& arguments)
{
    try {
        return arguments.mode == DumpMode::Check ? check(arguments) : diff(arguments);
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const JsonModelError& error) {
        printError(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        printError(QStringLiteral("tessarune-dump: ") + QString::fromStdString(error.what()));
    }
    return kTrouble;
}

} // namespace

int main(int argc, char* argv[])
{
    prepareStandardStreams();
    QCoreApplication application(argc, argv);
    DumpArguments arguments;
    try {
        arguments = parseDumpArguments(nativeArguments(argc, argv));
    } catch (const UsageError& error) {
        printError(QStringLiteral("tessarune-dump: ") + QString::fromStdString(error.what()));
        std::fprintf(stderr, "Try 'tessarune-dump --help' for more information.\n");
        return kUsageError;
    }
    if (arguments.help)
        return printed(QString::fromUtf8(kDumpUsage));
    if (arguments.version)
        return printed(QStringLiteral("tessarune-dump %1\n").arg(QLatin1String(TESSARUNE_VERSION)));
    if (!arguments.outputFile.isEmpty()) {
        // Settings that cannot be loaded stop every mode before its output
        // is opened, with their own message; the aliases are then unknown.
        Settings settings;
        try {
            settings = loadSettings();
        } catch (const EngineError&) {
        }
        if (const auto refusal = outputRefusal(arguments.outputFile, readPlaces(arguments, settings))) {
            printError(QStringLiteral("tessarune-dump: ") + *refusal);
            return kUsageError;
        }
    }
    if (arguments.mode != DumpMode::Dump)
        return checkOrDiff(arguments);
    try {
        return arguments.format == QLatin1String("html") ? dumpHtml(arguments) : dump(arguments);
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QStringLiteral("tessarune-dump: ") + QString::fromStdString(error.what()));
    }
    return kDatabaseFault;
}
