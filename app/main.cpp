// Tessarune: shows the structure of a Paradox database in one window.
#include "NativeArguments.h"

#include "ui/ListBox.h"
#include "ui/PasswordDialog.h"
#include "ui/StartUp.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: tessarune [--help] [--version] [DATABASE]\n"
    "\n"
    "Shows the structure of a Paradox database: which tables share a field name,\n"
    "how a field is defined in each, which indexes cover it, what an index holds.\n"
    "\n"
    "DATABASE  a directory that holds Paradox tables (a name with \"/\", \"\\\" or \":\"),\n"
    "          the path of one of its table files, or an alias of the settings\n"
    "          file; without it the alias UserData is opened.\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (see man tessarune).\n";

void printLine(FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
}

// For tests of a real start: once the window is shown, print its caption and
// its tables, one per line, and quit.
void exitAfterShow(const TfrmMain& window)
{
    QTimer::singleShot(0, &window, [&window] {
        printLine(stdout, window.windowTitle());
        for (const QString& table : window.findChild<ListBox*>(QStringLiteral("lbxTblNames"))->entries())
            printLine(stdout, table);
        std::fflush(stdout);
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarune"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARUNE_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARUNE_APP_ID));
    const QStringList arguments = nativeArguments(argc, argv);
    if (arguments.value(0) == QLatin1String("--help") || arguments.value(0) == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.value(0) == QLatin1String("--version")) {
        std::printf("tessarune %s\n", TESSARUNE_VERSION);
        return 0;
    }

    const std::unique_ptr<TfrmMain> window = createMainWindow(arguments, askTablePassword, reportStartUpFailure);
    if (!window)
        return 1;
    for (const QString& note : window->notes())
        printLine(stderr, note);
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    if (qEnvironmentVariableIntValue("TESSARUNE_EXIT_AFTER_SHOW") == 1)
        exitAfterShow(*window);
    return QApplication::exec();
}
