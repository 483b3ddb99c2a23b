#include "StandardStreams.h"

#include "report/Escaping.h"
#include "report/ReportOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

void prepareStandardStreams()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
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

int printText(const QString& programName, const QString& text)
{
    ReportOutput out;
    out.write(text);
    const auto failure = out.finish();
    if (failure)
        printEscaped(QStringLiteral("%1: cannot write the output: %2").arg(programName, *failure));
    return failure ? 1 : 0;
}
