#pragma once

#include <QStringList>

// The command-line arguments after the program's name, decoded for display.
// The bytes of each are remembered (engine/NativePath.h), so that a folder
// named by one opens even where its name is not UTF-8. Call it after the
// application object has taken out its own options.
QStringList nativeArguments(int argc, char* argv[]);
