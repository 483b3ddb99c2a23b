// tessarune-copy: copies a Paradox database, structure and rows, into an
// SQLite file or a PostgreSQL database.
#include "CopyArguments.h"
#include "NativeArguments.h"
#include "StandardStreams.h"

#include "copy/DatabaseCopy.h"
#include "copy/PostgresTarget.h"
#include "copy/RemovedOnSignal.h"
#include "copy/SqliteTarget.h"
#include "copy/TargetFile.h"
#include "engine/EngineError.h"
#include "engine/Session.h"
#include "engine/Settings.h"
#include "report/ExportNotes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Exit statuses beside 0: 1 when the copy met a failure or the output could not be written, 2 when
// the arguments or the target rule the copy out.
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;
// A terminal's progress line is redrawn at most this often.
constexpr qint64 kProgressMilliseconds = 200;

// A message, ended by what a database said where it said something: its
// first line ends the message's line, its further lines go under it.
void printError(const QString& message, const QString& said = {})
{
    // split gives one empty string for an empty text, so takeFirst has an entry to take. With
    // "a\nb", "a" ends the message's own line and "b" is handed on as a further line.
    QStringList lines = said.split(u'\n');
    const QString first = lines.takeFirst();
    printEscaped(QStringLiteral("tessarune-copy: ") + message + first, lines);
}

int printed(const QString& text)
{
    return printText(QStringLiteral("tessarune-copy"), text);
}

// What the target database said of a problem, which ends its sentence;
// empty where the copy words the problem itself.
QString databaseWords(const CopyProblem& problem)
{
    // The texts of these two kinds end in a colon and a space and leave detail out, since it may
    // run over several lines, which printError lays out.
    const bool said = problem.kind == CopyProblem::Kind::TargetRefused
        || problem.kind == CopyProblem::Kind::AfterRowsRefused;
    return said ? problem.detail : QString();
}

// Words one problem without the program's name, which printError puts in front. What count and
// detail hold depends on the kind, so a new case must not assume rows and a reason.
QString problemText(const CopyProblem& problem)
{
    using Kind = CopyProblem::Kind;
    switch (problem.kind) {
    case Kind::TableUnreadable: return QStringLiteral("%1: not copied: %2").arg(problem.tableName, problem.detail);
    case Kind::RowsUnreadable: return QStringLiteral("%1: no rows copied: %2").arg(problem.tableName, problem.detail);
    case Kind::RowsStop:
        return QStringLiteral("%1: the rows stop early, after %2 rows, which are copied: %3")
            .arg(problem.tableName)
            .arg(problem.count)
            .arg(problem.detail);
    case Kind::TargetRefused:
        return QStringLiteral("%1: no rows copied: the target refused them: ").arg(problem.tableName);
    case Kind::CountDiffers:
        return QStringLiteral("%1: the target holds %2 rows, but %3 were read")
            .arg(problem.tableName)
            .arg(problem.count)
            .arg(problem.expected);
    case Kind::BlankKeyPart:
        return QStringLiteral("warning: %1: %2 rows leave a part of the primary key blank; the key is a unique "
                              "constraint (NULLS NOT DISTINCT) instead")
            .arg(problem.tableName)
            .arg(problem.count);
    case Kind::BlankCounter:
        return QStringLiteral("warning: %1: %2 rows leave the autoincrement field blank; it is no identity column "
                              "and numbers no new rows")
            .arg(problem.tableName)
            .arg(problem.count);
    case Kind::KeyNumbered:
        return QStringLiteral("warning: %1: %2 rows leave the key blank; SQLite gives them the next row numbers")
            .arg(problem.tableName)
            .arg(problem.count);
    case Kind::Orphans:
        return QStringLiteral("warning: %1: %2 rows refer to no row of %3; the foreign key does not hold for them")
            .arg(problem.tableName)
            .arg(problem.count)
            .arg(problem.detail);
    case Kind::CheckBroken:
        return QStringLiteral("warning: %1: %2 rows break the CHECK of \"%3\" (its minimum or maximum); they are "
                              "copied, and it holds for rows to come")
            .arg(problem.tableName)
            .arg(problem.count)
            .arg(problem.detail);
    case Kind::ValuesUnwritable:
        return QStringLiteral("warning: %1: %2 values no SQL column holds are NULL; the first: %3")
            .arg(problem.tableName)
            .arg(problem.count)
            .arg(problem.detail);
    // count carries the number of the code page here, not how many rows are affected.
    case Kind::CodePageUndecodable:
        return QStringLiteral("warning: %1: code page %2 cannot be decoded: every character outside ASCII is U+FFFD; "
                              "--code-page reads the table in another")
            .arg(problem.tableName)
            .arg(problem.count);
    case Kind::AfterRowsRefused: return QStringLiteral("keys, indexes and foreign keys not created: ");
    case Kind::IndexLeftOut: return leftOutIndexNote(problem.tableName, problem.index);
    case Kind::FileLeftOut: return problem.file.note();
    }
    return {};
}

// The target as a message names it: a symbolic link with the file it leads to.
QString targetSubject(const TargetFile& file)
{
    // Ends in "which" for a link, so that callers can append a verb phrase to either form: "a.db
    // is a directory", or "a.db is a symbolic link to /srv/b, which is a directory".
    return file.link ? QStringLiteral("%1 is a symbolic link to %2, which").arg(file.path, file.place) : file.path;
}

// Words the TargetUnfit that main catches. Absent and Database have no phrase and would leave a
// gap in the sentence, so the text suits the other kinds only.
QString unfitText(const TargetFile& file)
{
    using Kind = TargetFile::Kind;
    QString what;
    switch (file.kind) {
    case Kind::Directory: what = QStringLiteral("is a directory"); break;
    case Kind::Device: what = QStringLiteral("is a device"); break;
    case Kind::Fifo: what = QStringLiteral("is a named pipe"); break;
    case Kind::Socket: what = QStringLiteral("is a socket"); break;
    case Kind::OtherFile: what = QStringLiteral("is a file that is no SQLite database"); break;
    case Kind::Nowhere: what = QStringLiteral("is not there"); break;
    case Kind::Unreadable: what = QStringLiteral("cannot be looked into (%1)").arg(file.detail); break;
    case Kind::Absent:
    case Kind::Database: break;
    }
    return QStringLiteral("%1 %2; --replace replaces an SQLite database only").arg(targetSubject(file), what);
}

// How the SQLite file would lie to the database's folder, which the copy
// never writes to; empty where it lies outside.
QString inFolderText(const TargetFile& file, const QString& folder)
{
    // file.place is compared as plain text with the resolved folder, so it has to be a resolved
    // path too. The closing slash keeps siblings out: for /data/db, the file /data/db2/x.sqlite
    // does not match /data/db/, while /data/db/sub/x.sqlite does. The root folder already ends in
    // a slash and gets no second one.
    const QString base = resolvedPath(folder);
    const QString within = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    QString where;
    if (file.place == base)
        where = QStringLiteral("is the database's folder");
    else if (file.place.startsWith(within))
        where = QStringLiteral("lies in the database's folder");
    else
        return {};
    return QStringLiteral("%1 %2; the copy never writes there").arg(targetSubject(file), where);
}

// Draws the progress on one line of standard error that is overwritten in place, and nothing where
// standard error is no terminal. The clock starts with the object, so the rate is an average since
// then and not the current speed.
class ProgressLine {
public:
    ProgressLine() : shown_(isatty(STDERR_FILENO) != 0) { clock_.start(); }

    void show(const CopyProgress& progress)
    {
        // The first report is drawn at once, as lastDrawn_ is still negative. After a drawing at
        // 1000 ms, a report at 1150 ms is dropped and one at 1200 ms is drawn.
        if (!shown_ || (lastDrawn_ >= 0 && clock_.elapsed() - lastDrawn_ < kProgressMilliseconds))
            return;
        lastDrawn_ = clock_.elapsed();
        // A report within the first millisecond would divide by zero, so the time counts as at
        // least 0.001 s.
        const double seconds = std::max<double>(double(lastDrawn_) / 1000.0, 0.001);
        // The carriage return and the erase sequence wipe the former text, so a shorter line
        // leaves no tail of a longer one. No newline follows, which is why clear must run before
        // any message is printed.
        std::fprintf(stderr, "\r\033[Ktables %zu/%zu, %llu rows, %.0f rows/s", progress.tablesDone, progress.tables,
                     static_cast<unsigned long long>(progress.rows), double(progress.rows) / seconds);
        std::fflush(stderr);
    }

    void clear()
    {
        if (shown_ && lastDrawn_ >= 0)
            std::fputs("\r\033[K", stderr);
    }

private:
    bool shown_;
    QElapsedTimer clock_;
    qint64 lastDrawn_ = -1;
};

int copy(const CopyArguments& arguments)
{
    const Settings settings = loadSettings();
    Session session(settings);
    std::unique_ptr<CopyTarget> target;
    if (isPostgresTarget(arguments.target)) {
        target = std::make_unique<PostgresTarget>(arguments.target, arguments.schema);
    } else {
        // An SQLite target is looked at and held against the database's folder before SqliteTarget
        // is made from it; a PostgreSQL target has no file to check.
        const TargetFile file = lookAtTarget(arguments.target);
        const QString inFolder = inFolderText(file, session.directoryOf(arguments.database));
        if (!inFolder.isEmpty()) {
            printError(inFolder);
            return kUsageError;
        }
        target = std::make_unique<SqliteTarget>(file, arguments.options.replace);
    }
    ProgressLine progress;
    const CopySummary summary = copyDatabase(session, arguments.database, *target, arguments.options,
                                             [&](const CopyProgress& now) { progress.show(now); });
    progress.clear();
    bool failed = false;
    // Problems are printed in the order of the summary; one for which isFailure is false leaves
    // the exit status alone.
    for (const CopyProblem& problem : summary.problems) {
        printError(problemText(problem), databaseWords(problem));
        failed = failed || problem.isFailure();
    }
    // The totals are printed even after failures, and failing to write them is enough to make the
    // status 1.
    const int written = printed(QStringLiteral("%1 of %2 tables copied, %3 rows\n")
                                    .arg(summary.tablesCopied)
                                    .arg(summary.tables)
                                    .arg(summary.rows));
    return failed || written != 0 ? kSomeFailed : 0;
}

} // namespace

// The streams are readied before Qt or the copy can open a file. Signal handling is installed only
// once a copy is really asked for, and before copy can create a target.
int main(int argc, char* argv[])
{
    prepareStandardStreams();
    QCoreApplication application(argc, argv);
    CopyArguments arguments;
    try {
        arguments = parseCopyArguments(nativeArguments(argc, argv));
    } catch (const UsageError& error) {
        printError(QString::fromStdString(error.what()));
        std::fprintf(stderr, "Try 'tessarune-copy --help' for more information.\n");
        return kUsageError;
    }
    if (arguments.help)
        return printed(QString::fromUtf8(kCopyUsage));
    if (arguments.version)
        return printed(QStringLiteral("tessarune-copy %1\n").arg(QLatin1String(TESSARUNE_VERSION)));
    installSignalRemoval();
    // Handlers are tried from the top, so std::exception stands last: placed earlier it would take
    // the types derived from it. An occupied or unfit target ends with 2; the other three handlers
    // print and fall through to the last return, which gives 1.
    try {
        return copy(arguments);
    } catch (const TargetOccupied& occupied) {
        printError(QStringLiteral("the target holds %1 already; --replace replaces what it holds")
                       .arg(occupied.names().join(QStringLiteral(", "))));
        return kUsageError;
    } catch (const TargetUnfit& unfit) {
        printError(unfitText(unfit.file()));
        return kUsageError;
    } catch (const CopyError& error) {
        printError({}, error.detail());
    } catch (const EngineError& error) {
        printError(error.message());
    } catch (const std::exception& error) {
        printError(QString::fromStdString(error.what()));
    }
    return kSomeFailed;
}
