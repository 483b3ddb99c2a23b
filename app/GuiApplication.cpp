#include "GuiApplication.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A message and where it came from; the context's texts are Qt's own
// constants, which outlive it.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

// What Qt said while the application object was being made.
std::vector<HeldMessage>& heldMessages()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

// Qt ends the program with abort() when no platform plugin can start,
// which a user reads as a crash; this says what is missing and exits with 1.
void holdOrExplain(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // Qt's first word on it says what failed ("could not connect to
    // display"); its last one is advice on reinstalling, which does not apply.
    const QString reason = heldMessages().empty() ? text.section(QLatin1Char('\n'), 0, 0).trimmed()
                                                  : heldMessages().front().text.trimmed();
    std::fprintf(stderr,
                 "tessarune: there is no display to show the window on (%s). Set DISPLAY or WAYLAND_DISPLAY "
                 "to a display you can reach, or run tessarune-dump, which needs none.\n",
                 reason.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> startGuiApplication(int& argc, char* argv[])
{
    const QtMessageHandler previous = qInstallMessageHandler(holdOrExplain);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& held : heldMessages())
        qt_message_output(held.type, QMessageLogContext(held.file, held.line, held.function, held.category), held.text);
    heldMessages().clear();
    return application;
}
