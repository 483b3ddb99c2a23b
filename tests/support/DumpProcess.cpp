/*
 * Runs the built programs as child processes and prepares the settings they read. The two named
 * runs go through one general runner, which changes only XDG_CONFIG_HOME in the child's copy of
 * the environment. The settings have to be written before the run, under the same configHome.
 */
#include "DumpProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

DumpRun runDumpWith(const QStringList& arguments, const QString& configHome)
{
    return runProgramWith(QStringLiteral(TESSARUNE_DUMP_PATH), arguments, configHome);
}

DumpRun runCopyWith(const QStringList& arguments, const QString& configHome)
{
    return runProgramWith(QStringLiteral(TESSARUNE_COPY_PATH), arguments, configHome);
}

DumpRun runProgramWith(const QString& program, const QStringList& arguments, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program still running after 60 seconds fails the test, but the function goes on and
    // returns a result.
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(QLatin1Char(' ')).toStdString();
    return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

void writeSettings(const QString& configHome, const QByteArray& text, QFileDevice::Permissions permissions)
{
    QDir().mkpath(configHome + QStringLiteral("/Tessarune"));
    QFile file(configHome + QStringLiteral("/Tessarune/Tessarune.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Set after the writing, so that permissions without write access do not stop a new file from
    // being filled.
    file.setPermissions(permissions);
}

void writePasswordSettings(const QString& configHome, const QString& passwords, QFileDevice::Permissions permissions)
{
    writeSettings(configHome, "[Passwords]\nTablePasswords=" + passwords.toUtf8() + "\n", permissions);
}
