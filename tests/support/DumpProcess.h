#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// One run of the real tessarune-dump program, as a script runs it.
struct DumpRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QString text() const { return QString::fromUtf8(out); }
};

// Runs tessarune-dump with the arguments, its settings taken from the
// configuration folder given (XDG_CONFIG_HOME).
DumpRun runDumpWith(const QStringList& arguments, const QString& configHome);
// The same for tessarune-copy, and for any program of the build.
DumpRun runCopyWith(const QStringList& arguments, const QString& configHome);
DumpRun runProgramWith(const QString& program, const QStringList& arguments, const QString& configHome);

// Writes the settings file of configHome (as XDG_CONFIG_HOME), readable by
// its owner alone unless other permissions are given.
void writeSettings(const QString& configHome, const QByteArray& text,
                   QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// A settings file with these passwords.
void writePasswordSettings(const QString& configHome, const QString& passwords,
                           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);
