// tessarune-dump: prints, checks or compares the structure of a Paradox
// database for scripts.
#include "DumpArguments.h"
#include "NativeArguments.h"

#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "engine/NativePath.h"
#include "engine/RecordStream.h"
#include "engine/Settings.h"
#include "engine/TSession.h"
#include "report/CheckReport.h"
#include "report/CsvReport.h"
#include "report/DiffReport.h"
#include "report/JsonModelReader.h"
#include "report/JsonReport.h"
#include "report/ReportOutput.h"
#include "report/SqlDataReport.h"
#include "report/SqlReport.h"
#include "report/TextReport.h"

#include <QCoreApplication>
#include <csignal>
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

// Faults of the database speak for themselves ("TABLE: what is wrong").
void printError(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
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

// Prints a text on standard output, as a report is written: a write that
// fails is said and gives exit status 1.
int printed(const QString& text)
{
    ReportOutput out;
    out.write(text);
    return finished(out) ? 0 : kDatabaseFault;
}

// The records of one table. The output is opened once the table is: a table
// that cannot be found or opened leaves an output file untouched.
int dumpRecords(const DumpArguments& arguments)
{
    const Settings settings = loadSettings();
    TSession session(settings);
    for (const QString& password : settings.TablePasswords)
        session.AddPassword(password);
    RecordStream records(session, arguments.database,
                         listedTableNamed(session, arguments.database, arguments.tables.first()));
    const auto out = openOutput(arguments.outputFile);
    writeCsvReport(records, *binaryEncodingNamed(arguments.blobs), *out);
    return finished(*out) ? 0 : kDatabaseFault;
}

// The SQL script with rows: a table whose records stop early is named and
// gives exit status 1; the others are whole.
int dumpWithData(TSession& session, const DatabaseModel& model, const DumpArguments& arguments, ReportOutput& out)
{
    SqlSections sections;
    if (!arguments.section.isEmpty()) {
        const SqlSection only = *sqlSectionNamed(arguments.section);
        sections = {only == SqlSection::PreData, only == SqlSection::Data, only == SqlSection::PostData};
    }
    const std::vector<SqlDataFault> faults
        = writeSqlDataReport(session, model, *sqlDialectNamed(arguments.dialect), sections, out);
    for (const QString& note : model.notes)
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
    return finished(out) && !rowsStop ? 0 : kDatabaseFault;
}

int dump(const DumpArguments& arguments)
{
    if (arguments.format == QLatin1String("csv"))
        return dumpRecords(arguments);
    const bool json = arguments.format == QLatin1String("json");
    const bool sql = arguments.format == QLatin1String("sql");
    const Settings settings = loadSettings();
    TSession session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onlyTables = arguments.tables;
    // The SQL script is built from the same facts as the JSON document.
    options.table.judgePrimaryIndex = json || sql;
    std::unique_ptr<ReportOutput> out;
    DatabaseModel model;
    if (json || sql) {
        model = readDatabase(session, arguments.database, options);
        out = openOutput(arguments.outputFile);
        if (json)
            writeJsonReport(model, *out);
        else if (arguments.withData)
            return dumpWithData(session, model, arguments, *out);
        else
            writeSqlReport(model, *sqlDialectNamed(arguments.dialect), *out);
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
        model = readDatabase(session, arguments.database, options,
                             [&](const TTable& table) { openedReport().write(table); });
        openedReport();
    }
    for (const QString& note : model.notes)
        printError(note);
    return finished(*out) ? 0 : kDatabaseFault;
}

// Every table as far as it can be read: a damaged one does not stop the
// others, and a protected one whose password is not held is a finding.
int check(const DumpArguments& arguments)
{
    const Settings settings = loadSettings();
    TSession session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onlyTables = arguments.tables;
    options.onFailure = OnTableFailure::GoOn;
    options.table.judgePrimaryIndex = true;
    options.table.indexFaults = paradox::IndexFaults::Collect;
    const DatabaseModel model = readDatabase(session, arguments.database, options);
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
// --format=json; anything else names a database.
std::optional<QJsonObject> savedStructure(const QString& argument)
{
    const QByteArray native = nativePathOf(argument);
    const std::filesystem::path path(std::u8string(reinterpret_cast<const char8_t*>(native.constData()),
                                                   std::size_t(native.size())));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(std::size_t(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    if (auto document = savedStructureDocument(QByteArray::fromStdString(bytes)))
        return document;
    throw EngineError(QStringLiteral("%1: a file, but not the structure of a database as tessarune-dump "
                                     "--format=json writes it (JSON with a schemaVersion)")
                          .arg(argument));
}

DatabaseModel readSide(const QString& argument, const Settings& settings)
{
    if (const auto document = savedStructure(argument))
        return readJsonModel(*document, argument);
    TSession session(settings);
    ReadOptions options;
    options.tablePasswords = settings.TablePasswords;
    options.onFailure = OnTableFailure::GoOn; // only the tables compared must be readable
    options.table.judgePrimaryIndex = true; // as --format=json reads them
    return readDatabase(session, argument, options);
}

int diff(const DumpArguments& arguments)
{
    const Settings settings = loadSettings();
    const DatabaseModel oldModel = readSide(arguments.database, settings);
    const DatabaseModel newModel = readSide(arguments.newDatabase, settings);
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
    } catch (const std::exception& error) {
        printError(QString::fromStdString(error.what()));
    }
    return kTrouble;
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef SIGPIPE
    // A closed pipe is a write error to report, not a reason to die silently.
    std::signal(SIGPIPE, SIG_IGN);
#endif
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
    if (arguments.mode != DumpMode::Dump)
        return checkOrDiff(arguments);
    try {
        return dump(arguments);
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QString::fromStdString(error.what()));
    }
    return kDatabaseFault;
}
