// tessarune-dump: prints the structure of a Paradox database for scripts.
#include "DumpArguments.h"

#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "engine/Settings.h"
#include "engine/TSession.h"
#include "report/ReportOutput.h"
#include "report/TextReport.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDatabaseFault = 1;
constexpr int kUsageError = 2;

// Faults of the database speak for themselves ("TABLE: what is wrong").
void printError(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

int dump(const DumpArguments& arguments)
{
    const Settings settings = loadSettings();
    TSession session(settings);
    const DatabaseModel model = readDatabase(session, arguments.database, {settings.TablePasswords, OnTableFailure::Stop,
                                                                           arguments.tables});
    for (const QString& note : model.notes)
        printError(note);
    // The output file is created only once the database has been read.
    const auto out = arguments.outputFile.isEmpty() ? std::make_unique<ReportOutput>()
                                                    : std::make_unique<ReportOutput>(arguments.outputFile);
    writeTextReport(model, *out);
    if (const auto failure = out->finish()) {
        printError(QStringLiteral("tessarune-dump: cannot write the output: %1").arg(*failure));
        return kDatabaseFault;
    }
    return 0;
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
        arguments = parseDumpArguments(application.arguments().mid(1));
    } catch (const UsageError& error) {
        printError(QStringLiteral("tessarune-dump: ") + QString::fromStdString(error.what()));
        std::fprintf(stderr, "Try 'tessarune-dump --help' for more information.\n");
        return kUsageError;
    }
    if (arguments.help) {
        std::fputs(kDumpUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : kDatabaseFault;
    }
    if (arguments.version) {
        std::printf("tessarune-dump %s\n", TESSARUNE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : kDatabaseFault;
    }
    try {
        return dump(arguments);
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QString::fromStdString(error.what()));
    }
    return kDatabaseFault;
}
