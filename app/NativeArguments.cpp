/*
 * Decodes each argument after argv[0] through pathFromNative, keeping their order.
 */
#include "NativeArguments.h"

#include "engine/NativePath.h"

QStringList nativeArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromNative(QByteArray(argv[i]));
    return arguments;
}
