/*
 * Holds the descriptors and the signal that could misdirect or cut short the output, then writes
 * escaped messages to standard error and text to standard output, where a failed write is itself
 * turned into a message.
 */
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
        // open takes the lowest free descriptor and the lower ones are held by now, so it returns
        // this very number unless it fails: with only 1 closed, it gives 1.
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDONLY) != descriptor)
            std::_Exit(2);
    }
#endif
}

void printEscaped(const QString& message, const QStringList& furtherLines)
{
    std::fprintf(stderr, "%s\n", escapeControlCharacters(message).toUtf8().constData());
    for (QString line : furtherLines) {
        // libpq indents its hints with a tab, which the indentation takes the place of.
        while (line.startsWith(u'\t'))
            line.remove(0, 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        std::fprintf(stderr, "    %s\n", escapeControlCharacters(line).toUtf8().constData());
    }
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
