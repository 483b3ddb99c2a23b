// tessarune-dump: prints, checks or compares the structure of a Paradox
// database for scripts.
#include "DumpArguments.h"
#include "KeptUntilExit.h"
#include "NativeArguments.h"
#include "OutputPlace.h"
#include "SavedStructure.h"
#include "StandardStreams.h"

#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "engine/RecordStream.h"
#include "engine/Session.h"
#include "engine/Settings.h"
#include "report/CheckReport.h"
#include "report/CsvReport.h"
#include "report/DiffReport.h"
#include "report/DotDiagram.h"
#include "report/ExportNotes.h"
#include "report/HtmlReport.h"
#include "report/JsonModelReader.h"
#include "report/JsonReport.h"
#include "report/ReportOutput.h"
#include "report/TextReport.h"
#include "report/sql/SqlDataReport.h"
#include "report/sql/SqlReport.h"

#include <QCoreApplication>
#include <cstdio>
#include <future>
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
    printEscaped(message);
}

void printNotes(const QStringList& notes)
{
    for (const QString& note : notes)
        printError(note);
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
    printNotes(settings.notes);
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

// How the run reads a database. The text report stops at the first table
// that cannot be read. The other modes read what they can, each table as
// --format=json reads it: a table that cannot be read is left out and noted
// (for --check and the HTML page, a finding), and so is a faulty index file,
// which --diff takes for a fault of its table.
ReadOptions readOptions(const DumpArguments& arguments)
{
    ReadOptions options;
    options.table.codePages = arguments.codePages;
    if (arguments.mode == DumpMode::Dump && arguments.format == DumpFormat::Text) {
        options.onlyTables = arguments.tables;
        return options;
    }
    options.onFailure = OnTableFailure::GoOn;
    options.table.judgePrimaryIndex = true;
    if (arguments.mode == DumpMode::Diff)
        return options; // --table chooses the tables compared, not those read
    options.onlyTables = arguments.tables;
    options.table.indexFaults = IndexFaults::Collect;
    return options;
}

// A database written by a report, and what is to be said of it.
struct Written {
    DatabaseModel model; // without the tables a streaming writer was handed
    QStringList notes; // what an export left out, in words
};

// Reads the database into the writer: a writer that streams is handed each
// table as it is read, any other the database read whole.
Written writeDatabase(ReportWriter& writer, Session& session, const QString& database, const ReadOptions& options)
{
    Written written;
    if (!writer.streams()) {
        written.model = readDatabase(session, database, options);
        writeModel(writer, written.model);
        written.notes = exportNotes(written.model);
        return written;
    }
    DatabaseModel listed;
    listed.name = database;
    listed.folder = session.directoryOf(database);
    writer.begin(listed);
    QStringList codePageNotes; // of the tables the model does not keep
    written.model = readDatabase(session, database, options, [&](const Table& table) {
        writer.table(table);
        if (const auto note = codePageNote(table))
            codePageNotes << *note;
    });
    writer.finish();
    written.notes = exportNotes(written.model) + codePageNotes;
    return written;
}

// The writer of the structure in the format asked for; CSV, the records of
// a table, has none.
std::unique_ptr<ReportWriter> structureWriter(const DumpArguments& arguments, ReportOutput& out)
{
    switch (arguments.format) {
    case DumpFormat::Text: return std::make_unique<TextReportWriter>(out);
    case DumpFormat::Json: return std::make_unique<JsonReportWriter>(out);
    case DumpFormat::Sql: return std::make_unique<SqlScriptWriter>(*arguments.dialect, arguments.sql, out);
    case DumpFormat::Html: return std::make_unique<HtmlReport>(arguments.tables.isEmpty(), out);
    case DumpFormat::Dot: return std::make_unique<DotReportWriter>(out);
    case DumpFormat::Csv: break;
    }
    return nullptr;
}

ListForm listForm(const DumpArguments& arguments)
{
    return arguments.format == DumpFormat::Json ? ListForm::Json : ListForm::Lines;
}

// The records of one table. The output is written once the table is open:
// a table that cannot be found or opened leaves an output file untouched.
int dumpRecords(const DumpArguments& arguments)
{
    Session session(loadSettings());
    const QString tableName = listedTableNamed(session, arguments.database, arguments.tables.first());
    RecordStream records(session, arguments.database, tableName, arguments.codePages.forTable(tableName));
    const auto out = openOutput(arguments.outputFile);
    writeCsvReport(records, arguments.blobs, *out);
    return finished(*out) ? 0 : kDatabaseFault;
}

// The structure. Scripts must notice a table that is missing from the output.
int dump(const DumpArguments& arguments)
{
    Session session(loadSettingsNoting());
    const auto out = openOutput(arguments.outputFile);
    std::unique_ptr<ReportWriter> writer = structureWriter(arguments, *out);
    Written written = writeDatabase(*writer, session, arguments.database, readOptions(arguments));
    printNotes(written.notes);
    const bool whole = finished(*out) && written.model.failures.empty();
    keepUntilExit(std::move(written.model));
    keepUntilExit(std::move(writer)); // and the SQL script's plan
    return whole ? 0 : kDatabaseFault;
}

// The SQL script with rows: a table whose records stop early is named and
// gives exit status 1, as does a table left out; the others are whole.
int dumpWithData(const DumpArguments& arguments)
{
    Session session(loadSettingsNoting());
    const auto out = openOutput(arguments.outputFile);
    SqlDataReportWriter writer(session, *arguments.dialect, arguments.sql, arguments.sections, *out);
    const Written written = writeDatabase(writer, session, arguments.database, readOptions(arguments));
    printNotes(written.notes);
    bool rowsStop = false;
    for (const SqlDataFault& fault : writer.faults()) {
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
    return finished(*out) && !rowsStop && written.model.failures.empty() ? 0 : kDatabaseFault;
}

int check(const DumpArguments& arguments)
{
    Session session(loadSettingsNoting());
    const auto out = openOutput(arguments.outputFile);
    CheckReportWriter writer(listForm(arguments), arguments.tables.isEmpty(), *out);
    keepUntilExit(writeDatabase(writer, session, arguments.database, readOptions(arguments)).model);
    if (!finished(*out))
        return kTrouble;
    return writer.findings().empty() ? 0 : kFound;
}

// OLD or NEW of --diff: a structure saved by --format=json, or a database.
DatabaseModel readSide(const QString& argument, const Settings& settings, const ReadOptions& options)
{
    if (auto document = savedStructure(argument))
        return readJsonModel(std::move(*document), argument);
    Session session(settings);
    return readDatabase(session, argument, options);
}

int diff(const DumpArguments& arguments)
{
    const Settings settings = loadSettingsNoting();
    const ReadOptions options = readOptions(arguments);
    // Both sides at once: a saved document is parsed on one thread. A fault
    // of the old side is said first, as when they are read one by one.
    std::future<DatabaseModel> oldSide = std::async(std::launch::async,
                                                    [&] { return readSide(arguments.database, settings, options); });
    DatabaseModel newModel;
    std::exception_ptr newFault;
    try {
        newModel = readSide(arguments.newDatabase, settings, options);
    } catch (...) {
        newFault = std::current_exception();
    }
    DatabaseModel oldModel = oldSide.get();
    if (newFault)
        std::rethrow_exception(newFault);
    const auto out = openOutput(arguments.outputFile);
    DiffReportWriter writer(listForm(arguments), {oldModel, arguments.database, arguments.newDatabase},
                            arguments.tables, *out);
    writeModel(writer, newModel);
    const bool written = finished(*out);
    keepUntilExit(std::move(oldModel));
    keepUntilExit(std::move(newModel));
    if (!written)
        return kTrouble;
    return writer.changes().empty() ? 0 : kFound;
}

// The mode and format asked for, each with its own exit status: --check and
// --diff report every error with 2, the other modes with 1.
// A fault that stops the run is a fault of the database in a dump, and
// trouble where --check and --diff say with 1 what they found.
int run(const DumpArguments& arguments)
{
    try {
        switch (arguments.mode) {
        case DumpMode::Check: return check(arguments);
        case DumpMode::Diff: return diff(arguments);
        case DumpMode::Dump: break;
        }
        if (arguments.format == DumpFormat::Csv)
            return dumpRecords(arguments);
        return arguments.withData ? dumpWithData(arguments) : dump(arguments);
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const JsonModelError& error) {
        printError(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        printError(QStringLiteral("tessarune-dump: ") + QString::fromStdString(error.what()));
    }
    return arguments.mode == DumpMode::Dump ? kDatabaseFault : kTrouble;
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
    return run(arguments);
}
