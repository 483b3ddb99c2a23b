/*
 * Brings up a private PostgreSQL cluster for the lifetime of one object and runs client programs
 * against it. The constructor finds the binaries, hands the temporary folder to the server's user
 * where needed, runs initdb, appends settings and starts the server. Each step builds on the one
 * before, and the first failure leaves its text in problem_ and ends the sequence. Programs are
 * started through runServerProgram, which picks the user and turns a failed start, a timeout or a
 * crash into exit code -1.
 */
#include "PostgresServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int kProgramTimeoutMs = 120000;
const QString kServerUser = QStringLiteral("postgres");

// The bin folder of the newest server version installed.
QString serverBinaries()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Numeric mode compares runs of digits as numbers, so 16 sorts ahead of 9 in this descending
    // order; plain text order would put 9 first.
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // A version folder without initdb is passed over for the next older one.
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace

PostgresServer::PostgresServer()
{
    binaries_ = serverBinaries();
    if (binaries_.isEmpty()) {
        problem_ = QStringLiteral(
            "no PostgreSQL server under /usr/lib/postgresql: bash scripts/install-dependencies.sh "
            "installs the postgresql package");
        return;
    }
    if (!folder_.isValid()) {
        problem_ = QStringLiteral("cannot make a temporary folder");
        return;
    }
    if (runningAsRoot()) {
        const passwd* user = getpwnam(kServerUser.toLocal8Bit().constData());
        // initdb runs as this user and creates the data folder inside, so the ownership has to
        // change before the first program runs.
        if (!user || chown(QFile::encodeName(folder_.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            problem_ = QStringLiteral("cannot give %1 to the user %2").arg(folder_.path(), kServerUser);
            return;
        }
    }
    dataFolder_ = folder_.filePath(QStringLiteral("data"));
    // The trust method asks for no password, which is why psql() and connectionString() pass none.
    // The fixed locale keeps sort order independent of the machine's settings.
    const Run init = runServerProgram(QStringLiteral("initdb"),
                                      {QStringLiteral("-D"), dataFolder_, QStringLiteral("-A"), QStringLiteral("trust"),
                                       QStringLiteral("-U"), kServerUser, QStringLiteral("-E"), QStringLiteral("UTF8"),
                                       QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    if (init.exitCode != 0) {
        problem_ = QStringLiteral("initdb failed: ") + init.err;
        return;
    }
    QFile settings(dataFolder_ + QStringLiteral("/postgresql.conf"));
    if (!settings.open(QIODevice::Append)) {
        problem_ = QStringLiteral("cannot add to ") + settings.fileName();
        return;
    }
    // In this file a later line overrides an earlier one, so appending is enough. It must happen
    // before the start, because the server reads its listening settings only then.
    settings.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nfsync = off\n")
                       .arg(folder_.path())
                       .toUtf8());
    settings.close();
    // With -w, pg_ctl returns only once the server accepts connections or the start has failed, so
    // a caller can connect as soon as the constructor is done.
    const Run start = runServerProgram(QStringLiteral("pg_ctl"),
                                       {QStringLiteral("-D"), dataFolder_, QStringLiteral("-l"),
                                        folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                                        QStringLiteral("start")});
    running_ = start.exitCode == 0;
    if (!running_) {
        QFile log(folder_.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        problem_ = QStringLiteral("the server did not start: ") + start.err + QString::fromUtf8(log.readAll());
    }
}

PostgresServer::~PostgresServer()
{
    // folder_ is destroyed after this body, so the server has stopped before its data is removed.
    // Immediate mode skips the final checkpoint, which data about to be deleted does not need.
    if (running_)
        runServerProgram(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), dataFolder_, QStringLiteral("-m"), QStringLiteral("immediate"),
                          QStringLiteral("-w"), QStringLiteral("stop")});
}

QString PostgresServer::connectionString() const
{
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    return QStringLiteral("host=%1 user=%2 dbname=postgres").arg(folder_.path(), kServerUser);
}

PostgresServer::Run PostgresServer::psql(const QByteArray& script, const QStringList& extraArguments)
{
    // -X keeps a psqlrc file from changing the behaviour, and ON_ERROR_STOP makes a failed
    // statement show in the exit code.
    return runServerProgram(QStringLiteral("psql"),
                            QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), folder_.path(),
                                        QStringLiteral("-U"), kServerUser, QStringLiteral("-d"),
                                        QStringLiteral("postgres")}
                                + extraArguments + QStringList{QStringLiteral("-f"), QStringLiteral("-")},
                            script);
}

PostgresServer::Run PostgresServer::runServerProgram(const QString& program, const QStringList& arguments,
                                                     const QByteArray& input)
{
    const QString path = binaries_ + QLatin1Char('/') + program;
    QProcess process;
    // The server's user may not enter the folder the tests run in.
    process.setWorkingDirectory(folder_.path());
    if (runningAsRoot()) {
        const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        // The -- ends runuser's own options, so flags such as -D reach the program.
        process.start(runuser, QStringList{QStringLiteral("-u"), kServerUser, QStringLiteral("--"), path} + arguments);
    } else {
        process.start(path, arguments);
    }
    if (!process.waitForStarted())
        return {-1, {}, QStringLiteral("cannot start ") + program};
    // psql reads its script up to the end of input; without closing the channel it would wait
    // until the timeout.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(kProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, program + QStringLiteral(" did not finish")};
    }
    // After a crash exitCode() carries no meaning, so -1 stands in for it.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}
