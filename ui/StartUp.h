#pragma once

#include "TfrmMain.h"

#include <memory>

// The database the command line names: its first argument, "UserData"
// without one; further arguments are ignored.
QString databaseNameFromArguments(const QStringList& arguments);

// Reads the settings and builds the main window with its catalogue for the
// given command-line arguments (the program's name excluded). On failure the
// report gets the message and nothing is returned: no window is shown.
// The failure's message and the names it quotes (EngineError::names).
using StartUpFailureReport = std::function<void(const QString& message, const QStringList& names)>;
std::unique_ptr<TfrmMain> createMainWindow(const QStringList& arguments, PasswordPrompt prompt,
                                           const StartUpFailureReport& report);

// How a failed start is reported: the message on standard error, its
// invisible characters spelled out, and in an error box, with its names set
// apart (ShownNames.h).
void reportStartUpFailure(const QString& message, const QStringList& names);
