#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away server of Debian's postgresql package: a new cluster in a
// temporary folder that listens on a Unix socket in that folder and on no
// TCP port. The server refuses to run as root, so under root every server
// program runs as the packaged "postgres" user, who is given the folder.
// The server is stopped and the folder removed when the object goes, also
// when a test fails half-way.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty once the server runs; else what went wrong.
    const QString& problem() const { return problem_; }

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };
    // Runs the script with psql (stopping at the first error) in the
    // database "postgres"; extraArguments go before the script's "-f -".
    Run psql(const QByteArray& script, const QStringList& extraArguments = {});

    // A libpq connection string of the database "postgres".
    QString connectionString() const;

private:
    Run runServerProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

    QTemporaryDir folder_;
    QString binaries_;
    QString dataFolder_;
    bool running_ = false;
    QString problem_;
};
