// The window program's command line, run as a user runs it: with and
// without a display.
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The defaults describe a run that never gave a result: -1 is none of the exit codes 0, 1 and 2
// that the tests expect.
struct WindowRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs the window program; without a display unless a platform is given.
WindowRun runWindow(const QStringList& arguments, const QString& platform = {})
{
    // The child starts from the environment of the test run, less the three variables through
    // which Qt could find a display or a platform. Without removing them, the tests without a
    // display would depend on the desktop they are started from.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("TESSARUNE_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    // A fresh, empty configuration folder keeps the settings of whoever runs the tests out of the
    // result. It is removed when the function returns, which is after the wait for the process.
    QTemporaryDir config;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARUNE_WINDOW_PATH), arguments);
    // The wait also gives false when the program could not be started. EXPECT rather than ASSERT
    // is needed here, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(WindowCommandLine, HelpAndVersionNeedNoDisplay)
{
    // In the last row a folder comes before --version, so the option has to win over opening the
    // folder. The texts are beginnings only, which leaves the version number free to change.
    const struct {
        QStringList arguments;
        const char* printed;
    } requests[] = {
        {{"--help"}, "usage: tessarune [--help] [--version]"},
        {{"-h"}, "usage: tessarune [--help] [--version]"},
        {{"--version"}, "tessarune "},
        {{"/some/folder", "--version"}, "tessarune "},
    };
    for (const auto& request : requests) {
        const WindowRun run = runWindow(request.arguments);
        SCOPED_TRACE(request.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String(request.printed))) << run.out.toStdString();
        // Standard error has to stay empty: even a remark from Qt about the missing display would
        // fail here.
        EXPECT_EQ(run.err, QString());
    }
}

TEST(WindowCommandLine, ADatabaseWithoutADisplaySaysSoAndExitsWithOne)
{
    TestDatabase db({makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}})});
    // No platform is passed, so the program finds no display. The exit code is then 1, while the
    // usage errors in the tests below give 2.
    const WindowRun run = runWindow({db.path()});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("tessarune: there is no display to show the window on")))
        << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
}

TEST(WindowCommandLine, UnknownOptionsAreUsageErrorsAndExtraArgumentsAreIgnored)
{
    TestDatabase db({makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}})});
    // Qt's offscreen platform lets the window be created without a display, so the error can only
    // come from the option.
    const WindowRun unknown = runWindow({QStringLiteral("--frobnicate"), db.path()}, QStringLiteral("offscreen"));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("frobnicate"))) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("tessarune --help"))) << unknown.err.toStdString();

    // The whole output is compared, so the second argument may neither replace the database nor be
    // reported.
    const WindowRun extra = runWindow({db.path(), QStringLiteral("ignored")}, QStringLiteral("offscreen"));
    EXPECT_EQ(extra.exitCode, 0) << extra.err.toStdString();
    EXPECT_EQ(extra.out, QStringLiteral("Tessarune (%1)\nOrders.DB\n").arg(db.path()));
}

TEST(WindowCommandLine, AnUnknownOptionIsAUsageErrorWithoutADisplayToo)
{
    TestDatabase db({makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}})});
    // The rows cover an option alone, with a value, after the folder, as a single letter and
    // behind options of Qt's. In the last one, Qt's -display takes :99 as its value, and -bogus
    // with one dash is read as five short options, which is why the message names the letters b,
    // o, g, u and s.
    const struct {
        QStringList arguments;
        const char* named; // in the message
    } lines[] = {
        {{"--bogus"}, "bogus"},
        {{"--bogus=1", db.path()}, "bogus"},
        {{db.path(), "--frobnicate"}, "frobnicate"},
        {{"-x"}, "x"},
        {{"-style", "fusion", "--bogus", db.path()}, "bogus"},
        {{"-display", ":99", "-bogus"}, "b, o, g, u, s"},
    };
    // These runs have no display either, so exit code 2 instead of 1 shows that the command line
    // is judged before the display is looked for.
    for (const auto& line : lines) {
        const WindowRun run = runWindow(line.arguments);
        SCOPED_TRACE(line.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("tessarune: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(line.named))) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Try 'tessarune --help' for more information.\n")))
            << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

TEST(WindowCommandLine, QtsOwnOptionsAndTheirValuesAreLeftToQt)
{
    TestDatabase db({makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}})});
    // Several values look like options themselves: -first belongs to -session and -- to
    // -qwindowtitle. A check that did not know which options take a value would report them as
    // unknown or stop reading there.
    const QStringList options[] = {
        {"-style", "fusion"},
        {"--style", "fusion"},
        {"-style=fusion"},
        {"--stylesheet=", "-reverse"},
        {"-session", "-first"},
        {"-qwindowtitle", "--"},
        {"-widgetcount", "-testability"},
        {"-platformtheme", "none"},
        {"-qwindowgeometry", "+0+0"},
        // The X11 platform's, which others leave unused.
        {"-geometry", "640x480"},
        {"-name", "tessarune"},
        {"-nograb"},
    };
    for (const QStringList& option : options) {
        SCOPED_TRACE(option.join(QLatin1Char(' ')).toStdString());
        // Options are accepted on either side of the folder. The output must name the folder and
        // its table both times, so neither an option nor its value may be taken for the database.
        for (const QStringList& arguments : {option + QStringList(db.path()), QStringList(db.path()) + option}) {
            const WindowRun shown = runWindow(arguments, QStringLiteral("offscreen"));
            EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            EXPECT_EQ(shown.out, QStringLiteral("Tessarune (%1)\nOrders.DB\n").arg(db.path()));
        }
        // Exit code 1 and not 2: the option is recognised even where Qt cannot open a display, and
        // only the display is complained about.
        const WindowRun withoutDisplay = runWindow(option + QStringList(db.path()));
        EXPECT_EQ(withoutDisplay.exitCode, 1) << withoutDisplay.err.toStdString();
        EXPECT_TRUE(withoutDisplay.err.startsWith(QStringLiteral("tessarune: there is no display")))
            << withoutDisplay.err.toStdString();
    }
}
