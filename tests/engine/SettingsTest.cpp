// The settings file: its syntax, its permissions, what it holds once read.
#include "engine/EngineError.h"
#include "engine/Settings.h"
#include "engine/format/PasswordChecksum.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace fixture;

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes the one settings file a folder can hold here, replacing an earlier one. The permissions
// are set explicitly after writing, since the mode a new file gets depends on the umask of the
// process, and loading depends on that mode.
QString writeSettingsFile(const QString& folder, const QByteArray& text,
                          QFileDevice::Permissions permissions = kOwnerOnly)
{
    const QString path = folder + QStringLiteral("/Tessarune.conf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    file.setPermissions(permissions);
    return path;
}

// Keeps order and duplicates, so comparing with passwordKeys also checks that the keys stand in
// the order of the file.
std::vector<std::uint32_t> keysOf(const std::vector<QByteArray>& passwords)
{
    std::vector<std::uint32_t> keys;
    for (const QByteArray& password : passwords)
        keys.push_back(format::passwordChecksum(password));
    return keys;
}

// One settings text and what it must yield: the passwords (as Latin-1 bytes)
// and aliases it defines, or the fault that stops it.
struct SyntaxCase {
    const char* what;
    QByteArray text;
    std::vector<QByteArray> passwords;
    std::map<QString, QString> aliases = {}; // relative to the settings file's folder where not absolute
    const char* fault = nullptr; // "line N: ..." when the text must be refused
};

// Inside quotes only a doubled quote is special: four quotes in a row give an item of a single
// quote, and a backslash before the closing quote does not keep the item open. Empty items vanish,
// quoted or not, but quoted blanks count as a password. The euro sign has no place in Latin-1 and
// becomes a question mark. Line numbers in faults count blank lines, and a later alias replaces an
// earlier one together with its spelling.
const SyntaxCase kSyntaxCases[] = {
    {"plain list, items trimmed", "[Passwords]\nTablePasswords=1234,  5678 ,\tab cd\t\n", {"1234", "5678", "ab cd"}},
    {"section and key in any letter case", "[passwords]\ntablepasswords=1234\n", {"1234"}},
    {"upper-case section and key", "[PASSWORDS]\nTABLEPASSWORDS = 1234\n", {"1234"}},
    {"blanks around the key and the section name", "  [ Passwords ]  \n  TablePasswords  =x\n", {"x"}},
    {"a quoted item keeps its blanks",
     "[Passwords]\nTablePasswords=\" lead\", \"trail \", \"  \"\n",
     {" lead", "trail ", "  "}},
    {"commas, semicolons and hashes inside quotes",
     "[Passwords]\nTablePasswords=\"a,b\", \"c;d\", \"#e\"\n",
     {"a,b", "c;d", "#e"}},
    {"a doubled quote stands for one",
     "[Passwords]\nTablePasswords=\"say \"\"hi\"\"\", \"\"\"\"\n",
     {"say \"hi\"", "\""}},
    {"backslashes stand for themselves",
     "[Passwords]\nTablePasswords=C:\\x, \"\\\\\", \"a\\\"\n",
     {"C:\\x", "\\\\", "a\\"}},
    {"semicolon and hash within a value are no comment", "[Passwords]\nTablePasswords=a;b, c #d\n", {"a;b", "c #d"}},
    {"a quote inside an unquoted item is an ordinary character", "[Passwords]\nTablePasswords=ab\"c\n", {"ab\"c"}},
    {"empty items name no password", "[Passwords]\nTablePasswords=,1234,, \"\" ,\n", {"1234"}},
    {"comments and blank lines",
     "; comment\n# comment\n  ; indented comment\n\n[Passwords]\n\t\n"
     "TablePasswords=1234\n;TablePasswords=9999\n",
     {"1234"}},
    {"Windows line ends and a byte-order mark",
     "\xEF\xBB\xBF[Passwords]\r\nTablePasswords=1234, \"x y\"\r\n",
     {"1234", "x y"}},
    {"the last TablePasswords of a file counts", "[Passwords]\nTablePasswords=1\nTablePasswords=2\n", {"2"}},
    {"TablePasswords outside [Passwords] means nothing", "[Other]\nTablePasswords=1\nTablePasswords=2\n", {}},
    {"UTF-8 text becomes Latin-1",
     "[Passwords]\nTablePasswords=G\xC3\xBC"
     "nter, \xE2\x82\xAC"
     "uro\n",
     {"G\xFCnter", "?uro"}},
    {"the example of the README",
     "[Passwords]\nTablePasswords=1234, \" starts with a space\", \"has, a comma\", \"say \"\"hi\"\"\", C:\\no\\escapes\n",
     {"1234", " starts with a space", "has, a comma", "say \"hi\"", "C:\\no\\escapes"}},
    {"an equals sign within a value", "[Passwords]\nTablePasswords=a=b\n", {"a=b"}},
    {"aliases, absolute and relative",
     "[Aliases]\nShop=/srv/shop\nLocal=tables/local\nQuoted=\" spaced\"\n",
     {},
     {{"Shop", "/srv/shop"}, {"Local", "tables/local"}, {"Quoted", " spaced"}}},
    {"aliases in a section named in another case", "[ALIASES]\nShop = /srv/shop \n", {}, {{"Shop", "/srv/shop"}}},
    {"the last definition of an alias counts, whatever its case",
     "[Aliases]\nShop=/a\nSHOP=/b\n",
     {},
     {{"SHOP", "/b"}}},
    {"an unclosed quote", "[Passwords]\nTablePasswords=\"1234\n", {}, {}, "line 2: a quoted item has no closing quote"},
    {"text after a closing quote",
     "[Passwords]\n\nTablePasswords=\"12\"34\n",
     {},
     {},
     "line 3: only a comma may follow a closing quote"},
    {"a line that is no setting",
     "[Passwords]\nTablePasswords\n",
     {},
     {},
     "line 2: expected a [Section], a KEY=VALUE line or a comment"},
    {"an unclosed section", "[Passwords\n", {}, {}, "line 1: a section name must end with \"]\""},
    {"a section without a name", "[ ]\n", {}, {}, "line 1: the section has no name"},
    {"a value without a key", "[Aliases]\n=/srv\n", {}, {}, "line 2: a key name is missing before \"=\""},
    {"an alias with two directories",
     "[Aliases]\nShop=/a,/b\n",
     {},
     {},
     "line 2: an alias names one directory (quote a path that holds a comma)"},
};

} // namespace

TEST(Settings, SyntaxOfTheSettingsFile)
{
    for (const SyntaxCase& syntax : kSyntaxCases) {
        QTemporaryDir folder;
        const QString file = writeSettingsFile(folder.path(), syntax.text);
        // A case passes by one way only: a good text through the checks in the try block, a
        // refused one through those in the handler.
        try {
            const Settings settings = loadSettingsFrom({file});
            EXPECT_EQ(syntax.fault, nullptr) << syntax.what << ": read without a fault";
            EXPECT_EQ(settings.passwordKeys, keysOf(syntax.passwords)) << syntax.what;
            // Relative directories gain the temporary folder here, as its name is known only now:
            // tables/local becomes that folder followed by /tables/local, while /srv/shop stays as
            // it is.
            std::map<QString, QString> expectedAliases;
            for (const auto& [alias, directory] : syntax.aliases)
                expectedAliases[alias] = directory.startsWith(QLatin1Char('/'))
                    ? directory
                    : folder.path() + QLatin1Char('/') + directory;
            EXPECT_EQ(settings.aliases.toStdMap(), expectedAliases) << syntax.what;
        } catch (const EngineError& error) {
            // Leaves the test when a good text was refused, as the comparison below needs a fault
            // text. The cases after it are then not run.
            ASSERT_NE(syntax.fault, nullptr) << syntax.what << ": " << error.message().toStdString();
            EXPECT_EQ(error.message(),
                      QStringLiteral("The settings file %1, %2.").arg(file, QLatin1String(syntax.fault)))
                << syntax.what;
        }
    }
}

TEST(Settings, FaultsNeverQuoteTheLine)
{
    QTemporaryDir folder;
    // The fault lies in the second item, after a well-formed one. Both are passwords or pieces of
    // one, so the error message may hold neither.
    const QString file = writeSettingsFile(folder.path(), "[Passwords]\nTablePasswords=Zebra42, \"Unclosed\n");
    try {
        loadSettingsFrom({file});
        FAIL() << "an unclosed quote must be refused";
    } catch (const EngineError& error) {
        EXPECT_FALSE(error.message().contains(QStringLiteral("Zebra42")));
        EXPECT_FALSE(error.message().contains(QStringLiteral("Unclosed")));
    }
}

TEST(Settings, PasswordsNeedAFileOnlyItsOwnerReadsAndNoFileMayBeChangedByOthers)
{
    constexpr auto kShared = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther; // 644
    const QByteArray passwords = "[Passwords]\nTablePasswords=1234\n";
    const QByteArray aliases = "[Aliases]\nShop=/srv/shop\n";
    // Two rules with different reach: write permission for the group or others refuses a file with
    // aliases and one with passwords alike, while read permission refuses it only if it names a
    // password. An empty TablePasswords names none, so that file loads at mode 644.
    const struct {
        const char* what;
        QByteArray text;
        QFileDevice::Permissions permissions;
        const char* fault; // in the message; nullptr: the file is read
    } cases[] = {
        {"aliases, readable by all", aliases, kShared, nullptr},
        {"nothing, readable by all", "", kShared, nullptr},
        {"passwords, owner only", passwords, kOwnerOnly, nullptr},
        {"passwords under a lower-case key, readable by all", "[passwords]\ntablepasswords=1234\n", kShared,
         "holds passwords and can be read by other users"},
        {"passwords, readable by the group", passwords, kOwnerOnly | QFileDevice::ReadGroup,
         "holds passwords and can be read by other users"},
        {"passwords, readable by others", passwords, kOwnerOnly | QFileDevice::ReadOther,
         "holds passwords and can be read by other users"},
        {"an empty password list, readable by all", "[Passwords]\nTablePasswords=\n", kShared, nullptr},
        {"aliases, writable by the group", aliases, kShared | QFileDevice::WriteGroup, "can be changed by other users"},
        {"aliases, writable by others", aliases, kShared | QFileDevice::WriteOther, "can be changed by other users"},
        {"passwords, owner only but writable by others", passwords, kOwnerOnly | QFileDevice::WriteOther,
         "can be changed by other users"},
    };
    for (const auto& content : cases) {
        QTemporaryDir folder;
        const QString file = writeSettingsFile(folder.path(), content.text, content.permissions);
        if (!content.fault) {
            EXPECT_NO_THROW(loadSettingsFrom({file})) << content.what;
            continue;
        }
        try {
            loadSettingsFrom({file});
            ADD_FAILURE() << content.what << ": accepted";
        } catch (const EngineError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(content.fault))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(file)) << error.message().toStdString();
        }
    }
}

TEST(Settings, ASystemFileServesEveryUserButItsPasswordsAreNotUsed)
{
    QTemporaryDir user, system;
    constexpr auto kShared = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Mode 644 would get this file refused in first place because of its password. In second place
    // it loads, its alias counts, and a note tells that the password was passed over.
    const QString systemFile = writeSettingsFile(
        system.path(), "[Aliases]\nShop=/srv/shop\n[Passwords]\nTablePasswords=1234\n", kShared);
    // The first path names a file that does not exist, which is no error, but it still takes the
    // place of the user's own file.
    const Settings settings = loadSettingsFrom({user.path() + QStringLiteral("/Tessarune.conf"), systemFile});
    EXPECT_EQ(settings.directoryOfAlias(QStringLiteral("Shop")), QStringLiteral("/srv/shop"));
    EXPECT_TRUE(settings.passwordKeys.empty());
    ASSERT_EQ(settings.notes.size(), 1);
    EXPECT_TRUE(settings.notes.first().contains(systemFile));
    EXPECT_TRUE(settings.notes.first().contains(QStringLiteral("the passwords in it are not used")));

    // The user's own passwords still count.
    const QString userFile = writeSettingsFile(user.path(), "[Passwords]\nTablePasswords=5678\n");
    // Only the key of 5678 may come back; the 1234 of the system file stays out even when the
    // user's file loads.
    EXPECT_EQ(loadSettingsFrom({userFile, systemFile}).passwordKeys, keysOf({"5678"}));

#ifdef Q_OS_UNIX
    // One that belongs to another user than root could say anything. Qt's
    // portable file access cannot tell who owns a file (SettingsFile_qt.cpp).
    if (::geteuid() == 0 && !kPortableFileAccess) {
        // Giving a file to another user takes root's rights on common Unix systems, hence the
        // check of the effective user. The mode stays 644, so the new owner is what gets the file
        // refused.
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(QFile::encodeName(systemFile).constData(), kNobody, kNobody), 0);
        try {
            // The user's folder now holds a settings file, so a different name is needed for a
            // first file that is absent.
            loadSettingsFrom({user.path() + QStringLiteral("/missing.conf"), systemFile});
            ADD_FAILURE() << "a file of another user was read";
        } catch (const EngineError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("belongs to another user")))
                << error.message().toStdString();
        }
    }
#endif
}

TEST(Settings, TheFirstFileThatSaysSomethingWins)
{
    QTemporaryDir user, system;
    QDir().mkpath(system.path() + QStringLiteral("/shared"));
    const QString userFile = writeSettingsFile(user.path(), "[Aliases]\nShop=/user/shop\n");
    // Written with the default mode, readable by its owner alone, so its passwords are passed over
    // because of its place in the list, not because of its mode.
    const QString systemFile = writeSettingsFile(system.path(),
                                                 "[Aliases]\nSHOP=/system/shop\nStock=shared\n"
                                                 "[Passwords]\nTablePasswords=1234\n");
    // An absent file leads the list, which makes the user's file the second. Aliases still come
    // from the earliest file that defines them, whatever the letter case, so Shop beats SHOP;
    // Stock is found only in the last file and is taken from that file's folder.
    const Settings settings = loadSettingsFrom({user.path() + QStringLiteral("/missing.conf"), userFile, systemFile});
    EXPECT_EQ(settings.directoryOfAlias(QStringLiteral("shop")), QStringLiteral("/user/shop"));
    EXPECT_EQ(settings.directoryOfAlias(QStringLiteral("stock")), system.path() + QStringLiteral("/shared"));
    // Passwords come only from the user's own file (the first), never from one that serves everyone.
    EXPECT_TRUE(settings.passwordKeys.empty());
    // sourceFile is the first path of the list even when no file is there.
    EXPECT_EQ(settings.sourceFile, user.path() + QStringLiteral("/missing.conf"));
}

TEST(Settings, PasswordsAreHeldOnlyAsTheChecksumsThatOpenTables)
{
    TableContents table = makeTable(QStringLiteral("Vault.DB"), {{"Id", Type::Long, 4}}, 1);
    // A comma, a semicolon, a blank and quotes in the password make it depend on correct quoting
    // in the settings file.
    table.password = "se,cret; \"1\"";
    TestDatabase db({table});
    QTemporaryDir folder;
    // Read as settings text, the second item opens with a quote, each doubled quote inside gives
    // one, and the last quote closes it: the result is se,cret; "1". With the wrong password
    // before it, the first key alone cannot open the table.
    const QString file = writeSettingsFile(folder.path(),
                                           "[Passwords]\nTablePasswords=wrong, \"se,cret; \"\"1\"\"\"\n");

    // Settings keeps the checksums and nothing else of the passwords: its
    // type has no member that could hold their text.
    const Settings settings = loadSettingsFrom({file});
    EXPECT_EQ(settings.passwordKeys, keysOf({"wrong", "se,cret; \"1\""}));

    // The session gets no password text, so opening the table shows that the stored keys alone are
    // enough.
    Session session(settings);
    EXPECT_EQ(readTable(session, db.path(), QStringLiteral("Vault.DB")).fields.size(), 1u);
}

TEST(Settings, RelativeAliasesAreTakenFromTheSettingsFilesFolder)
{
    TestDatabase db({makeTable(QStringLiteral("One.DB"), {{"A", Type::Alpha, 1}})});
    QTemporaryDir config;
    QDir().mkpath(config.path() + QStringLiteral("/Tessarune"));
    ASSERT_TRUE(QFile::link(db.path(), config.path() + QStringLiteral("/Tessarune/shop")));
    // Up climbs out of Tessarune and returns to it, so both aliases reach the same link.
    const QString file = writeSettingsFile(config.path() + QStringLiteral("/Tessarune"),
                                           "[Aliases]\nShop=shop\nUp=../Tessarune/./shop\n");
    // Wherever the program is started from.
    const QString startFolder = QDir::currentPath();
    // With the root as current folder, an alias taken from there would look for /shop. Loading and
    // listing both come after the change, so neither can lean on the start folder.
    QDir::setCurrent(QDir::rootPath());
    Session session(loadSettingsFrom({file}));
    EXPECT_EQ(session.tableNames(QStringLiteral("Shop")), QStringList({"One.DB"}));
    EXPECT_EQ(session.tableNames(QStringLiteral("Up")), QStringList({"One.DB"}));
    // The current folder belongs to the whole process, so it is put back for tests that run later.
    QDir::setCurrent(startFolder);
}
