// Code pages: every one a language driver names is decoded, East Asian ones
// included; one that cannot be decoded is said, never replaced; the user's
// --code-page reads a table in another, in every mode.
#include "engine/TableReader.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Checks which code page a table is read in, where that choice comes from, and what is reported
// when it cannot be decoded. In the first test each case becomes a table through tableOf, with raw
// code-page bytes as field name and default, is written to a folder, read back with readTable and
// compared as Unicode text. The tests after it run the dump program in its text, JSON, SQL, check
// and diff modes, with and without the user's own setting. The last one asks CodePageOverrides
// directly which of several competing settings counts.
struct CodePageCase {
    const char* label;
    std::uint16_t statedCodePage; // 0: the header stores none
    QByteArray driver;
    QByteArray name; // a field name in the code page
    QByteArray value; // a default in the code page
    // The stated page where there is one, otherwise the page of the language driver, otherwise
    // 437.
    std::uint16_t expectedCodePage;
    CodePageSource expectedSource;
    const char* expectedName; // UTF-8
    const char* expectedValue; // UTF-8
};

// The name goes in as raw bytes, so only the stated page or the driver tells the reader how to
// decode it.
TableContents tableOf(const CodePageCase& c)
{
    TableContents table = makeTable(QStringLiteral("T.DB"), {{c.name, Type::Alpha, 10}});
    table.codePage = c.statedCodePage;
    table.driverName = c.driver;
    ValidityCheck check{0, false, true};
    // The width given here must match the size of the Alpha field, 10.
    check.defaultValue = encodeAlpha(c.value, 10);
    table.validity = {check};
    table.writeValidity = true;
    return table;
}

// Gives an empty string both for a missing default and for one that is not text. The case without
// a value depends on this, as its expected text is empty too.
QString defaultOf(const Table& table)
{
    const auto& value = table.validity.fields.at(0).defaultValue;
    const QString* text = value ? std::get_if<QString>(&*value) : nullptr;
    return text ? *text : QString();
}

} // namespace

TEST(CodePages, EastAsianAndOtherCodePagesDecodeNamesAndValuesRight)
{
    // Some second bytes lie in the ASCII range, such as 0x4F in the Japanese name, so decoding
    // byte by byte would yield a stray "O". The literal with \xe1 is split in two because the
    // following "e" would otherwise be taken as another hex digit of the escape.
    const CodePageCase cases[] = {
        {"Korean, stated", 949, "korea", "\xc0\xcc\xb8\xa7", "\xbc\xad\xbf\xef", 949, CodePageSource::Header, "이름",
         "서울"},
        {"Korean, by its driver", 0, "korea", "\xc0\xcc\xb8\xa7", "\xbc\xad\xbf\xef", 949,
         CodePageSource::LanguageDriver, "이름", "서울"},
        {"Japanese, stated", 932, "japan", "\x96\xbc\x91\x4f", "\x93\x8c\x8b\x9e", 932, CodePageSource::Header, "名前",
         "東京"},
        {"Japanese, by its driver", 0, "japan", "\x96\xbc\x91\x4f", "\x93\x8c\x8b\x9e", 932,
         CodePageSource::LanguageDriver, "名前", "東京"},
        {"Simplified Chinese", 936, "china", "\xc3\xfb\xd7\xd6", "\xb1\xb1\xbe\xa9", 936, CodePageSource::Header,
         "名字", "北京"},
        {"Traditional Chinese, by its driver", 0, "taiwan", "\xa6\x57\xa6\x72", "\xbb\x4f\xa5\x5f", 950,
         CodePageSource::LanguageDriver, "名字", "臺北"},
        {"Cyrillic DOS, by a driver that names it", 0, "db866ru0", "\x88\xac\xef", "\x8c\xae\xe1\xaa\xa2\xa0", 866,
         CodePageSource::LanguageDriver, "Имя", "Москва"},
        {"no code page and no known driver", 0, "",
         "Stra\xe1"
         "e",
         "", 437, CodePageSource::Default, "Straße", ""},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TableContents table = tableOf(c);
        // Each case gets its own folder, since they all write a table named T.DB.
        TestDatabase db({table});
        Session session;
        const Table read = readTable(session, db.path(), table.fileName);
        EXPECT_EQ(read.properties.effectiveCodePage, c.expectedCodePage);
        EXPECT_EQ(read.properties.codePageSource, c.expectedSource);
        EXPECT_TRUE(read.properties.codePageDecodable);
        EXPECT_EQ(read.fields[0].Name, QString::fromUtf8(c.expectedName));
        // Stops here if the validity data was not read, as the default compared next comes from
        // it.
        ASSERT_EQ(read.validity.status, ValidityStatus::Current) << read.validity.problem.toStdString();
        EXPECT_EQ(defaultOf(read), QString::fromUtf8(c.expectedValue));
    }
}

TEST(CodePages, ACodePageNoConverterKnowsIsSaidAndNeverReadAsAnother)
{
    TableContents table = makeTable(QStringLiteral("Odd.DB"), {{"Caf\xe9", Type::Alpha, 10}});
    table.codePage = 4321;
    TestDatabase db({table});
    Session session;
    const Table read = readTable(session, db.path(), table.fileName);
    // The page is still reported as 4321; no decodable page is put in its place.
    EXPECT_EQ(read.properties.effectiveCodePage, 4321);
    EXPECT_FALSE(read.properties.codePageDecodable);
    // The ASCII letters survive and the single byte 0xE9 becomes one replacement character, rather
    // than the "é" that 1252 would give.
    EXPECT_EQ(read.fields[0].Name, QStringLiteral("Caf\uFFFD"));

    QTemporaryDir config;
    const DumpRun json = runDumpWith({QStringLiteral("--format=json"), db.path()}, config.path());
    // An undecodable page does not fail a dump; it is noted in the document and on the error
    // stream. Only --check, further down, turns it into exit code 1.
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(json.out).object();
    const QJsonObject odd = document[QStringLiteral("tables")][0].toObject();
    EXPECT_EQ(odd[QStringLiteral("codePageDecodable")], QJsonValue(false));
    EXPECT_TRUE(document[QStringLiteral("notes")][0].toString().startsWith(
        QStringLiteral("Odd.DB: code page 4321 cannot be decoded")));
    EXPECT_TRUE(json.err.startsWith(QStringLiteral("Odd.DB: code page 4321 cannot be decoded")));

    const DumpRun text = runDumpWith({db.path()}, config.path());
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.err.startsWith(QStringLiteral("Odd.DB: code page 4321 cannot be decoded")))
        << text.err.toStdString();

    const DumpRun sql = runDumpWith({QStringLiteral("--format=sql"), db.path()}, config.path());
    // In SQL the note is a comment line, so the script can still be run.
    EXPECT_TRUE(sql.text().contains(QStringLiteral("-- Odd.DB: code page 4321 cannot be decoded")));

    const DumpRun check = runDumpWith({QStringLiteral("--check"), db.path()}, config.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(
        check.text().contains(QStringLiteral("Odd.DB: code-page-undecodable: code page 4321 cannot be decoded")))
        << check.text().toStdString();
}

// Films.DB states 1252 but holds Russian text written in 1251.
TEST(CodePages, TheUserCodePageOverridesWhatTheTableStatesInEveryMode)
{
    TableContents films = makeTable(QStringLiteral("Films.DB"),
                                    {{"\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5", Type::Alpha, 20}});
    ValidityCheck check{0, false, true};
    check.defaultValue = encodeAlpha("\xcd\xee\xe2\xfb\xe9 \xf4\xe8\xeb\xfc\xec", 20);
    films.validity = {check};
    films.writeValidity = true;
    // Byte 0xE9 is "é" in 1252 but "й" in 1251, so this table shows when a setting meant for
    // Films.DB spills over to it.
    TableContents other = makeTable(QStringLiteral("Other.DB"), {{"Caf\xe9", Type::Alpha, 4}});
    TestDatabase db({films, other});
    QTemporaryDir config;
    const QString russian = QString::fromUtf8("Название");

    struct Mode {
        QStringList arguments;
        // A fragment to be found in the output; the JSON and SQL modes are listed several times,
        // once for each fragment.
        QString expected;
    };
    const Mode modes[] = {
        {{}, QStringLiteral("field: Name=") + russian},
        {{QStringLiteral("--format=json")}, QStringLiteral("\"name\": \"") + russian},
        {{QStringLiteral("--format=json")}, QString::fromUtf8("\"default\": \"Новый фильм\"")},
        {{QStringLiteral("--format=json")}, QStringLiteral("\"codePageSource\": \"override\"")},
        {{QStringLiteral("--format=sql")}, QString::fromUtf8("\"Название\" VARCHAR(20) DEFAULT 'Новый фильм'")},
        {{QStringLiteral("--format=sql")},
         QStringLiteral("-- Films.DB: read in code page 1251 as asked, over the code page 1252 it states")},
    };
    // The table may be given without its extension or in another letter case; both spellings must
    // reach Films.DB. Two spellings by six modes make twelve runs.
    for (const QString& option :
         {QStringLiteral("--code-page=Films=1251"), QStringLiteral("--code-page=films.db=1251")}) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE((option + QLatin1Char(' ') + mode.arguments.join(QLatin1Char(' '))).toStdString());
            const DumpRun run = runDumpWith(mode.arguments + QStringList{option, db.path()}, config.path());
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.text().contains(mode.expected)) << run.text().toStdString();
            // Only the table named is read otherwise.
            EXPECT_TRUE(run.text().contains(QString::fromUtf8("Café"))) << run.text().toStdString();
        }
    }
    // For every table; one table's own setting wins.
    const DumpRun all = runDumpWith(
        {QStringLiteral("--code-page=1251"), QStringLiteral("--code-page=Other=1252"), db.path()}, config.path());
    // Films.DB has no setting of its own here and falls under the general 1251, while Other.DB
    // keeps 1252.
    EXPECT_TRUE(all.text().contains(QStringLiteral("field: Name=") + russian));
    EXPECT_TRUE(all.text().contains(QString::fromUtf8("Name=Café")));

    // Holds the same Films.DB but no Other.DB, which is the one difference the comparison should
    // find.
    TestDatabase renamed({films});
    const DumpRun diff = runDumpWith(
        {QStringLiteral("--diff"), QStringLiteral("--code-page=Films=1251"), db.path(), renamed.path()}, config.path());
    EXPECT_EQ(diff.exitCode, 1) << "Other.DB is gone, Films.DB is the same";
    // The setting must apply to both sides. If one were read in 1251 and the other in 1252, the
    // field name would differ and Films.DB would be listed.
    EXPECT_FALSE(diff.text().contains(QStringLiteral("Films.DB"))) << diff.text().toStdString();

    const DumpRun checked = runDumpWith(
        {QStringLiteral("--check"), QStringLiteral("--code-page=Films=1251"), db.path()}, config.path());
    // Reading a table in a page other than the stated one does not count as a finding.
    EXPECT_EQ(checked.exitCode, 0) << checked.text().toStdString();
}

TEST(CodePages, ACodePageOptionThatCannotBeUsedIsAUsageError)
{
    TestDatabase db({makeTable(QStringLiteral("A.DB"), {{"X", Type::Alpha, 1}})});
    QTemporaryDir config;
    const struct {
        const char* option;
        // It is 2 when the option itself is refused and 1 when it is well formed but names a table
        // the folder lacks. Zero is refused, as is 70000, which is beyond the 65535 a 16-bit page
        // number can hold; 4321 has a valid form but no converter.
        int exitCode;
        const char* message;
    } cases[] = {
        {"--code-page=abc", 2, "--code-page wants N or TABLE=N"},
        {"--code-page=0", 2, "--code-page wants N or TABLE=N"},
        {"--code-page==1251", 2, "--code-page wants N or TABLE=N"},
        {"--code-page=70000", 2, "--code-page wants N or TABLE=N"},
        {"--code-page=4321", 2, "code page 4321 cannot be decoded here"},
        {"--code-page=Missing=1251", 1, "Missing: no such table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const DumpRun run = runDumpWith({QString::fromUtf8(c.option), db.path()}, config.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST(CodePages, OfTwoGivenForTheSameTablesTheLaterCounts)
{
    CodePageOverrides codePages;
    // Each entry fits GENRE.DB once case is ignored, so only exactness and order can decide
    // between them.
    codePages.byTable = {
        {QStringLiteral("GENRE"), 866}, {QStringLiteral("GENRE.DB"), 1251}, {QStringLiteral("genre"), 1250}};
    // GENRE and GENRE.DB both count as exact, and 1251 is the later of the two. The 1250 comes
    // last of all but fits only in another case.
    EXPECT_EQ(codePages.forTable(QStringLiteral("GENRE.DB")), 1251) << "an exact name before one in another case";
    // Adds a later exact entry, which now outranks 1251 even though it is written without the
    // extension.
    codePages.byTable.push_back({QStringLiteral("GENRE"), 1252});
    EXPECT_EQ(codePages.forTable(QStringLiteral("GENRE.DB")), 1252);
    EXPECT_EQ(codePages.forTable(QStringLiteral("Genre.db")), 1252) << "no exact name: the last in any case";
}
