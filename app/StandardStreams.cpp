#include "StandardStreams.h"

#include "report/Escaping.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

void holdStandardDescriptors()
{
#ifdef Q_OS_UNIX
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDONLY) != descriptor)
            std::_Exit(2);
    }
#endif
}

void printEscaped(const QString& message)
{
    std::fprintf(stderr, "%s\n", escapeControlCharacters(message).toUtf8().constData());
}
