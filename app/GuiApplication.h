#pragma once

#include <memory>

class QApplication;

// The application object of the window, or nothing where there is no display
// to show it on: then a message on standard error has said so, in place of
// Qt's abort. Qt's own warnings from the attempt are passed on only when it
// succeeds.
std::unique_ptr<QApplication> startGuiApplication(int& argc, char* argv[]);
