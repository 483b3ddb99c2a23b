// Tessarune: shows the structure of a Paradox database in one window.
#include "GuiApplication.h"
#include "NativeArguments.h"
#include "QtOptions.h"

#include "catalogue/VisibleText.h"
#include "ui/ListBox.h"
#include "ui/PasswordDialog.h"
#include "ui/StartUp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kUsage = "usage: tessarune [--help] [--version] [--] [DATABASE]\n"
                           "\n"
                           "Shows the structure of a Paradox database: which tables share a field name,\n"
                           "how a field is defined in each, which indexes cover it, what an index holds.\n"
                           "\n"
                           "DATABASE  a directory that holds Paradox tables (a name with \"/\", \"\\\" or \":\"),\n"
                           "          the path of one of its table files, or an alias of the settings\n"
                           "          file; without it the alias UserData is opened.\n"
                           "\n"
                           "Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (see man tessarune).\n";

constexpr int kUsageError = 2;

void printLine(FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
}

// The window's options; the database is the first argument that is none.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};

    CommandLine()
    {
        parser.addOption(help);
        parser.addOption(version);
    }
    bool parse(const QStringList& arguments)
    {
        return parser.parse(QStringList(QStringLiteral("tessarune")) + arguments);
    }
};

// Prints what a help or version request asks for; false when there was none.
bool answeredRequest(const CommandLine& line)
{
    if (line.parser.isSet(line.help)) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (line.parser.isSet(line.version)) {
        std::printf("tessarune %s\n", TESSARUNE_VERSION);
        return true;
    }
    return false;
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
    // Help, version and a usage error need no display: the command line is
    // judged before the application object looks for one, with the options
    // that object takes out for itself left to it.
    CommandLine line;
    const bool understood = line.parse(withoutQtOptions(nativeArguments(argc, argv)));
    if (answeredRequest(line))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    if (!understood) {
        printLine(stderr, QStringLiteral("tessarune: ") + visibleText(line.parser.errorText()));
        std::fputs("Try 'tessarune --help' for more information.\n", stderr);
        return kUsageError;
    }
    const std::unique_ptr<QApplication> application = startGuiApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarune"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARUNE_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARUNE_APP_ID));

    const std::unique_ptr<TfrmMain> window = createMainWindow(line.parser.positionalArguments(), askTablePassword,
                                                              reportStartUpFailure);
    if (!window)
        return 1;
    for (const QString& note : window->notes())
        printLine(stderr, visibleText(note));
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    if (qEnvironmentVariableIntValue("TESSARUNE_EXIT_AFTER_SHOW") == 1)
        exitAfterShow(*window);
    return QApplication::exec();
}
