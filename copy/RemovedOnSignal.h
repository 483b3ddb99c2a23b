#pragma once

#include <QByteArray>
#include <csignal>

// A copy into SQLite builds its file under a name of its own, which it
// removes where it fails; a signal that ends the program (Ctrl-C, kill, a
// closed terminal) would leave that file behind. The handlers installed here
// remove it, then let the signal end the program as it would have.

// Installs them for SIGINT, SIGTERM and SIGHUP, the signal that is ignored
// (nohup) left ignored. Once, by the program, before any file is named.
void installSignalRemoval();

// The file the handlers remove, named by the bytes that open it; one at a
// time, in place of the one before. A path too long for the system to open
// is not named.
void removeOnSignal(const QByteArray& nativePath);
// The handlers remove nothing.
void keepOnSignal();

// Holds those signals back while it lives, so that a file made meanwhile is
// named to the handlers before one of them runs.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};
