// tessarune-dump as scripts use it: output, exit codes, settings, secrets.
#include "Corpus.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

struct DumpRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end with the database as its only argument. The settings come from
// configHome, so a test controls the passwords by what it writes there before the call.
DumpRun runDump(const QString& database, const QString& configHome)
{
    QProcess process;
    // The rest of the environment is kept, as the program may need it to start. Only the settings
    // folder is replaced, which keeps the user's own settings out of the result.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARUNE_DUMP_PATH), {database});
    // A non-fatal check, since the fatal ones of GoogleTest work only in functions that return
    // void.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A settings file with the given passwords and permissions.
void writeSettings(const QString& configHome, const QString& passwords, QFileDevice::Permissions permissions)
{
    // The folder has to exist before the file can be opened, because QFile does not create it.
    QDir().mkpath(configHome + QStringLiteral("/Tessarune"));
    QFile file(configHome + QStringLiteral("/Tessarune/Tessarune.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Passwords]\nTablePasswords=" + passwords.toUtf8() + "\n");
    // Closing flushes the text to disk, where the tool, a separate process, can read it.
    file.close();
    // Set explicitly on each call, so the result does not depend on the umask or on what an
    // earlier call left behind.
    file.setPermissions(permissions);
}

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

Table lockedTable()
{
    Table table = makeTable(QStringLiteral("Vault.DB"), {{"Id", Type::Long, 4}, {"Sum", Type::Money, 8}}, 1);
    // This is the second entry in the settings "1111, Zebra42" used below, so a wrong password
    // before it must not stop the table from opening.
    table.password = "Zebra42";
    return table;
}

} // namespace

TEST(DumpTool, PrintsEveryVisibleTableInListingOrder)
{
    Table orders = makeTable(QStringLiteral("Orders.DB"), {{"OrderNo", Type::Long, 4}, {"Note", Type::Memo, 30}}, 1);
    orders.indexes = {{"ByNote", {2}, IndexBits::CaseInsensitive, true}};
    // The temporary table must not be listed. The third one has a lower-case extension and a field
    // name holding the single byte F3, which has to come out as "ó" in UTF-8.
    TestDatabase db({orders, makeTable(QStringLiteral("~Temp.DB"), {{"X", Type::Alpha, 1}}),
                     makeTable(QStringLiteral("Árvore.db"), {{"N\xf3", Type::Alpha, 4}})});
    QTemporaryDir config;
    const DumpRun run = runDump(db.path(), config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole output is compared, so an extra line fails too. The memo declared with size 30 is
    // listed with 20, the integer with 0, and the primary index has an empty name.
    EXPECT_EQ(run.out, QString::fromUtf8("table: Orders.DB\n"
                                         "field: Name=OrderNo DataType=ftInteger Size=0 Required=False\n"
                                         "field: Name=Note DataType=ftMemo Size=20 Required=False\n"
                                         "index: Name= Fields=OrderNo Options=[ixPrimary,ixUnique]\n"
                                         "index: Name=ByNote Fields=Note Options=[ixCaseInsensitive]\n"
                                         "table: Árvore.db\n"
                                         "field: Name=Nó DataType=ftString Size=4 Required=False\n"));
}

TEST(DumpTool, FailureGoesToStandardErrorWithExitCodeOne)
{
    TestDatabase db({makeTable(QStringLiteral("Good.DB"), {{"A", Type::Alpha, 1}})});
    // The file is filled with one byte value, so whichever byte is read as the file type gives
    // hexadecimal A1, which is 161 in the message expected below.
    db.writeFile(QStringLiteral("Thumbs.db"), QByteArray(300, '\xa1'));
    QTemporaryDir config;
    const DumpRun run = runDump(db.path(), config.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Thumbs.db: file type 161"))) << run.err.toStdString();

    const DumpRun alias = runDump(QStringLiteral("NoSuchAlias"), config.path());
    EXPECT_EQ(alias.exitCode, 1);
    EXPECT_TRUE(alias.err.contains(QStringLiteral("\"NoSuchAlias\" is not a known alias")));
}

TEST(DumpTool, PasswordsComeFromAPrivateSettingsFileAndAreNeverShown)
{
    TestDatabase db({lockedTable()});
    QTemporaryDir config;

    // Has to come before the first writeSettings, while the settings folder is still empty.
    const DumpRun without = runDump(db.path(), config.path());
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(QStringLiteral("Vault.DB: the table is password protected")));

    writeSettings(config.path(), QStringLiteral("1111, Zebra42"), kOwnerOnly);
    const DumpRun with = runDump(db.path(), config.path());
    EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
    EXPECT_TRUE(with.out.startsWith(QStringLiteral("table: Vault.DB\n")));

    // The passwords are the same as in the run that succeeded; only read permission for group and
    // others is added, so the refusal can come from nothing else.
    writeSettings(config.path(), QStringLiteral("1111, Zebra42"), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const DumpRun exposed = runDump(db.path(), config.path());
    EXPECT_EQ(exposed.exitCode, 1);
    EXPECT_TRUE(exposed.err.contains(QStringLiteral("chmod 600"))) << exposed.err.toStdString();

    // Both output streams of all three runs are searched, as an error message could give the
    // password away as easily as the listing.
    for (const DumpRun& run : {without, with, exposed})
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Zebra42")));
}

TEST(DumpTool, CorpusProtectedTablesOpenWithTheirPasswordFromSettings)
{
    REQUIRE_CORPUS();
    const QString folder = corpusFolder("pdx_encrypt");
    QTemporaryDir config;
    writeSettings(config.path(), QStringLiteral("123"), kOwnerOnly);
    const DumpRun run = runDump(folder, config.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each listed table starts with this heading, so the count shows that all three were opened
    // with the one password.
    EXPECT_EQ(run.out.count(QStringLiteral("table: ")), 3);
}
