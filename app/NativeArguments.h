#pragma once

#include <QStringList>

// The command-line arguments after the program's name, decoded for display.
// The bytes of each are remembered (engine/NativePath.h), so that a folder
// named by one opens even where its name is not UTF-8. The options of Qt's
// application object are among them until that object has taken them out
// of argv (QtOptions.h).
QStringList nativeArguments(int argc, char* argv[]);
