#pragma once

#include "TfrmMain.h"

#include "engine/PasswordKeyring.h"

#include <memory>

// The database the command line names: its first argument, "UserData"
// without one; further arguments are ignored.
QString databaseNameFromArguments(const QStringList& arguments);

// Reads the settings and the catalogue of the database the command-line
// arguments name (the program's name excluded), asking for passwords
// through the prompt, and builds the main window over it. On failure the
// report gets the failure's message and the names it quotes
// (EngineError::names), and nothing is returned: no window is shown.
using StartUpFailureReport = std::function<void(const QString& message, const QStringList& names)>;
std::unique_ptr<TfrmMain> createMainWindow(const QStringList& arguments, PasswordPrompt prompt,
                                           const StartUpFailureReport& report);

// How a failed start is reported: the message on standard error, its
// invisible characters spelled out, and in an error box, with its names set
// apart (ShownNames.h).
void reportStartUpFailure(const QString& message, const QStringList& names);
