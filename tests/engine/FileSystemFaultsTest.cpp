// Faults of the file system around the database and the settings: each
// message names what really went wrong, and nothing waits forever.
#include "engine/EngineError.h"
#include "engine/Settings.h"
#include "engine/format/FormatError.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

rlimit& savedDescriptorLimit()
{
    static rlimit saved{};
    return saved;
}

// The undefined-behaviour sanitizer, where it is built in, checks the type
// of an object through a pipe the first time it meets that type: it meets
// the engine's exceptions and its file access here, while there are
// descriptors for its pipe.
void meetTheEnginesTypes()
{
    {
        const TestDatabase database({makeTable(QStringLiteral("M.DB"), {{"A", Type::Alpha, 1}})});
        Session session;
        EXPECT_EQ(readTable(session, database.path(), QStringLiteral("M.DB")).fields.size(), 1u);
    }
    try {
        throw FormatError("a fault");
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "a fault");
    }
    try {
        throw EngineError(QStringLiteral("a fault"));
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("a fault"));
    }
}

// Lowers the limit of open descriptors to the lowest free one: every later
// open fails for want of a descriptor.
void exhaustDescriptors()
{
    meetTheEnginesTypes();
    const int lowestFree = ::dup(STDIN_FILENO);
    ::close(lowestFree);
    ::getrlimit(RLIMIT_NOFILE, &savedDescriptorLimit());
    rlimit limit = savedDescriptorLimit();
    limit.rlim_cur = rlim_t(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void restoreDescriptors()
{
    if (savedDescriptorLimit().rlim_cur != 0)
        ::setrlimit(RLIMIT_NOFILE, &savedDescriptorLimit());
}

// A path longer than the system allows, made of short names.
QString pathBeyondTheLimit(const QString& start)
{
    return start + QStringLiteral("/d").repeated(PATH_MAX / 2 + 1);
}

QString settingsFault(const QString& file)
{
    try {
        loadSettingsFrom({file});
    } catch (const EngineError& error) {
        return error.message();
    }
    return {};
}

QString listingFault(const QString& folder)
{
    try {
        Session().tableNames(folder);
    } catch (const EngineError& error) {
        return error.message();
    }
    return {};
}

QString settingsPathIn(const QString& scratch)
{
    return scratch + QStringLiteral("/Tessarune.conf");
}

QString tableFolderIn(const QString& scratch)
{
    writeTable(scratch, makeTable(QStringLiteral("T.DB"), {{"A", Type::Alpha, 1}}));
    return scratch;
}

QString scratchItself(const QString& scratch)
{
    return scratch;
}

struct FaultCase {
    const char* what;
    // Sets the fault up in a scratch folder and returns the message it
    // raises; exhaust takes away every free descriptor when called.
    std::function<QString(const QString& scratch, const std::function<void()>& exhaust)> provoke;
    const char* expected; // the message, with %1 for the path at fault
    QString (*pathAtFault)(const QString& scratch);
    bool superuserExempt = false; // the superuser reads files whatever their permissions
    // Why Qt's portable file access cannot tell this fault apart, if it cannot.
    const char* posixOnly = nullptr;
};

constexpr const char* kTooLongIsMissing = "to Qt a path too long is one that does not exist";

const FaultCase kFaultCases[] = {
    {"settings file that is a named pipe",
     [](const QString& scratch, const auto&) {
         ::mkfifo(QFile::encodeName(settingsPathIn(scratch)).constData(), 0600);
         return settingsFault(settingsPathIn(scratch));
     },
     "Cannot read the settings file %1: it is not a regular file (a pipe, a device or a socket).", settingsPathIn},
    {"settings path that is a directory",
     [](const QString& scratch, const auto&) {
         QDir().mkpath(settingsPathIn(scratch));
         return settingsFault(settingsPathIn(scratch));
     },
     "Cannot read the settings file %1: it is a directory.", settingsPathIn},
    {"settings path longer than the system allows",
     [](const QString& scratch, const auto&) { return settingsFault(pathBeyondTheLimit(scratch)); },
     "Cannot read the settings file %1: file name too long.", pathBeyondTheLimit, false, kTooLongIsMissing},
    {"settings file read with no descriptor left",
     [](const QString& scratch, const auto& exhaust) {
         QFile file(settingsPathIn(scratch));
         file.open(QIODevice::WriteOnly);
         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         file.close();
         exhaust();
         return settingsFault(settingsPathIn(scratch));
     },
     "Cannot read the settings file %1: too many open files.", settingsPathIn},
    {"settings file far larger than any settings file",
     [](const QString& scratch, const auto&) {
         QFile file(settingsPathIn(scratch));
         file.open(QIODevice::WriteOnly);
         file.resize(2 * 1024 * 1024); // sparse: nothing is written
         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         file.close();
         return settingsFault(settingsPathIn(scratch));
     },
     "Cannot read the settings file %1: it is more than 1048576 bytes long, too long for a settings file.",
     settingsPathIn},
    {"settings file the user may not read",
     [](const QString& scratch, const auto&) {
         QFile file(settingsPathIn(scratch));
         file.open(QIODevice::WriteOnly);
         file.close();
         file.setPermissions(QFileDevice::WriteOwner);
         return settingsFault(settingsPathIn(scratch));
     },
     "Cannot read the settings file %1: permission denied.", settingsPathIn, true},
    {"database folder path longer than the system allows",
     [](const QString& scratch, const auto&) { return listingFault(pathBeyondTheLimit(scratch)); },
     "Cannot open the database directory \"%1\": file name too long.", pathBeyondTheLimit, false, kTooLongIsMissing},
    {"database folder opened with no descriptor left",
     [](const QString& scratch, const auto& exhaust) {
         const QString folder = tableFolderIn(scratch);
         exhaust();
         return listingFault(folder);
     },
     "Cannot open the database directory \"%1\": too many open files.", scratchItself, false,
     "Qt's listing of a directory says nothing when it fails"},
    {"database folder that does not exist",
     [](const QString& scratch, const auto&) { return listingFault(scratch + QStringLiteral("/gone")); },
     "Cannot open the database directory \"%1\": it does not exist.",
     [](const QString& scratch) { return scratch + QStringLiteral("/gone"); }},
    {"database folder that is a file",
     [](const QString& scratch, const auto&) { return listingFault(tableFolderIn(scratch) + QStringLiteral("/T.DB")); },
     "Cannot open the database directory \"%1\": it is not a directory.",
     [](const QString& scratch) { return scratch + QStringLiteral("/T.DB"); }},
    {"table read with no descriptor left",
     [](const QString& scratch, const auto& exhaust) {
         Session session;
         session.listing(tableFolderIn(scratch));
         exhaust();
         try {
             readTable(session, scratch, QStringLiteral("T.DB"));
         } catch (const EngineError& error) {
             return error.message();
         }
         return QString();
     },
     "T.DB: the file cannot be read: Too many open files", nullptr},
};

} // namespace

TEST(FileSystemFaults, EachMessageNamesTheRealCause)
{
    // Each case runs in a process of its own, so that a lowered descriptor
    // limit dies with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FaultCase& fault : kFaultCases) {
        if (fault.superuserExempt && ::geteuid() == 0)
            continue;
        if (fault.posixOnly && kPortableFileAccess) {
            std::printf("skipped with the portable file access (%s): %s\n", fault.what, fault.posixOnly);
            continue;
        }
        EXPECT_EXIT(
            {
                int verdict = 1;
                {
                    QTemporaryDir scratch;
                    const QString message = fault.provoke(scratch.path(), exhaustDescriptors);
                    restoreDescriptors();
                    QString expected = QString::fromUtf8(fault.expected);
                    if (fault.pathAtFault)
                        expected = expected.arg(fault.pathAtFault(scratch.path()));
                    std::fprintf(stderr, "expected: %s\nactual:   %s\n", expected.toUtf8().constData(),
                                 message.toUtf8().constData());
                    verdict = message == expected ? 0 : 1;
                }
                std::_Exit(verdict);
            },
            ::testing::ExitedWithCode(0), "")
            << fault.what;
    }
}
