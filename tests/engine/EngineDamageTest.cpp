// Damaged tables: every fault fails the read with a message that names the
// table and the fault, and nothing crashes or reads past its buffer.
#include "engine/EngineError.h"
#include "tests/support/Corpus.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace fixture;

namespace {

using Files = std::map<QString, QByteArray>;

// Writes the low byte first: 2048 (0x0800) is stored as 00 08. Both bytes must already exist in
// the array.
void put16(QByteArray& bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

// The sound table that the damage cases start from: three fields, the first being the key, and one
// maintained index whose file is T.XG0. The offsets and expected numbers in kDamages depend on
// this layout, so a change of fields here means working them out again.
TableContents damagedTableBase()
{
    TableContents table = makeTable(QStringLiteral("T.DB"),
                                    {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}, {"Note", Type::Memo, 20}}, 1);
    table.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
    return table;
}

// One way to spoil a table. The function receives the complete set of files in memory, so it can
// change the table, its index or both before they reach the disk, and expectedFault is a part of
// the message that the read must give.
struct Damage {
    const char* what;
    std::function<void(Files&)> apply;
    const char* expectedFault;
};

// Several expected texts repeat the planted value in decimal: 0xA1 is reported as file type 161
// and 0x20 as file version 32. Field descriptors start at 0x78 as pairs of type and size, so 0x78
// + 5 is the size of the third field, the memo Note.
const Damage kDamages[] = {
    {"empty file", [](Files& f) { f["T.DB"].clear(); }, "too short for a Paradox header"},
    {"cut inside the fixed block", [](Files& f) { f["T.DB"].truncate(0x40); }, "too short"},
    {"cut inside the header", [](Files& f) { f["T.DB"].truncate(0x200); }, "header claims 2048"},
    {"not a Paradox file", [](Files& f) { f["T.DB"][4] = char(0xA1); }, "file type 161"},
    {"version out of range", [](Files& f) { f["T.DB"][0x39] = char(0x20); }, "file version 32"},
    {"block size zero", [](Files& f) { f["T.DB"][5] = 0; }, "block size code 0"},
    {"header size below the fixed blocks", [](Files& f) { put16(f["T.DB"], 2, 0x60); }, "too small"},
    {"more fields than the header holds", [](Files& f) { put16(f["T.DB"], 0x21, 255); }, "not terminated"},
    {"no fields", [](Files& f) { put16(f["T.DB"], 0x21, 0); }, "field count 0"},
    {"record size off", [](Files& f) { put16(f["T.DB"], 0, 99); }, "record size 99"},
    {"key longer than the table", [](Files& f) { put16(f["T.DB"], 0x23, 9); }, "primary key of 9 fields"},
    {"blob smaller than its locator", [](Files& f) { f["T.DB"][0x78 + 5] = 4; }, "blob of size 4"},
    {"names run past the header",
     [](Files& f) {
         QByteArray& bytes = f["T.DB"];
         // For three fields the start is 120 + 18 + 4 + 261 = 403. Each byte from there to the end
         // becomes 'n', which leaves no zero byte to end a name.
         for (int i = 0x78 + 6 * 3 + 4 + 261; i < bytes.size(); ++i)
             bytes[i] = 'n';
     },
     "not terminated"},
    {"field-number array outside the header", [](Files& f) { put16(f["T.DB"], 0x66, 0x7FF0); }, "field-number array"},
    {"index names a field the table lacks",
     [](Files& f) {
         QByteArray& index = f["T.XG0"];
         // The word at 0x66 is an offset counted from 0x58, low byte first. The casts to quint8
         // keep bytes above 0x7F from turning negative in the sum.
         const int array = 0x58 + (quint8(index[0x66]) | quint8(index[0x67]) << 8);
         // The first entry of the array becomes 7, while the table has only fields 1 to 3.
         put16(index, array, 7);
     },
     "field number 7"},
    {"index key out of step with the table",
     [](Files& f) {
         QByteArray& index = f["T.XG0"];
         index[0x78 + 1] = 30; // its key field is ten bytes wider than the table's
         // The record size grows by the same ten bytes, so the index still agrees with itself and
         // the fault found is its disagreement with the table, not a wrong record size.
         put16(index, 0, (quint8(index[0]) | quint8(index[1]) << 8) + 10);
     },
     "out of step"},
    {"index records that end in neither the key nor a record locator",
     [](Files& f) {
         f["T.XG0"][0x78 + 2] = char(Type::Date); // the repeated key, a Long, becomes a Date of the same size
     },
     "neither in the table's key"},
    {"index file cut short", [](Files& f) { f["T.XG0"].truncate(0x100); }, "index file T.XG0"},
    {"index file of another table",
     [](Files& f) {
         // U's index is a well-formed file, merely built for other fields. Stored under T's index
         // name it must be refused, and the expected text fixes only which file is blamed, not the
         // wording of the reason.
         TableContents other = makeTable(QStringLiteral("U.DB"), {{"Code", Type::Alpha, 8}, {"When", Type::Date, 4}},
                                         1);
         other.indexes = {{"ByWhen", {2}, 0, true}};
         f["T.XG0"] = tableFiles(other).at(QStringLiteral("U.XG0"));
     },
     "index file T.XG0: "},
};

} // namespace

TEST(EngineDamage, EachFaultNamesTheTableAndWhatIsWrong)
{
    for (const Damage& damage : kDamages) {
        // Built afresh for each case, since apply changes the files in place and one damage must
        // not carry over into the next.
        Files files = tableFiles(damagedTableBase());
        damage.apply(files);
        TestDatabase db;
        for (const auto& [name, bytes] : files)
            db.writeFile(name, bytes);
        Session session;
        try {
            readTable(session, db.path(), QStringLiteral("T.DB"));
            // ADD_FAILURE does not leave the loop, so the remaining cases still run when one
            // damaged table is read without an error.
            ADD_FAILURE() << damage.what << ": read without error";
        } catch (const EngineError& error) {
            // The message opens with the table's name even when the damage is in T.XG0; the index
            // file is then named further on.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("T.DB: "))) << damage.what;
            EXPECT_TRUE(error.message().contains(QLatin1String(damage.expectedFault)))
                << damage.what << ": " << error.message().toStdString();
        }
    }
}

TEST(EngineDamage, TruncationAtEveryOffsetFailsCleanly)
{
    const Files files = tableFiles(damagedTableBase());
    const QByteArray whole = files.at(QStringLiteral("T.DB"));
    TestDatabase db;
    // Steps of 7, an odd number, make the cuts fall at both even and odd offsets, and so also in
    // the middle of two-byte values. A file of 2048 bytes gives 293 cuts, from 0 to 2044. The full
    // length is left out because that table is sound.
    for (qsizetype length = 0; length < whole.size(); length += 7) {
        db.writeFile(QStringLiteral("T.DB"), whole.left(length));
        // A new session for each length, so that nothing learned from the previous cut can affect
        // the result.
        Session session;
        EXPECT_THROW(readTable(session, db.path(), QStringLiteral("T.DB")), EngineError) << length;
    }
}

TEST(EngineDamage, DirectoryNamedLikeATableIsReported)
{
    TestDatabase db;
    QDir(db.path()).mkdir(QStringLiteral("Folder.DB"));
    Session session;
    // The directory is listed as a table because of its name; it is refused only when it is read.
    // Without this check the test could pass for a name the session never offers.
    ASSERT_EQ(session.tableNames(db.path()), QStringList({"Folder.DB"}));
    try {
        readTable(session, db.path(), QStringLiteral("Folder.DB"));
        // FAIL records the failure and returns from the test. It throws nothing, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const NotATable& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Folder.DB: it is a directory, not a table file; left out"));
    }
}

namespace {

// Offsets where a cut leaves a header in a telling state: inside and at the
// ends of the fixed blocks, inside the field information, just short of the
// header's end. (An index file cut to nothing is no index at all: it is left
// out, see the contaminated-folder cases.)
std::vector<qsizetype> interestingCuts(const QByteArray& file, bool isTable)
{
    // The header's size is the 16-bit word at offset 2, low byte first. A file of fewer than four
    // bytes counts as size 0, which removes every cut below.
    const qsizetype headerSize = file.size() >= 4 ? (quint8(file[2]) | quint8(file[3]) << 8) : 0;
    // The pairs 0x57 and 0x58, 0x77 and 0x78 lie on either side of a block's end, and 0x79 splits
    // the first field's type from its size. A table is also cut to nothing, whereas an index file
    // starts from 2 instead.
    std::vector<qsizetype> cuts = {isTable ? 0 : 2, 1, 0x20, 0x57, 0x58, 0x77, 0x78, 0x79, 0x90, headerSize / 2,
                                   headerSize - 1};
    // Keeps only cuts that fall inside the header and really shorten the file. With a 2048-byte
    // header in a longer file all eleven stay, the last two being 1024 and 2047.
    std::erase_if(cuts, [&](qsizetype cut) { return cut < 0 || cut >= std::min(headerSize, file.size()); });
    return cuts;
}

struct CorpusTable {
    const char* folder;
    const char* table;
    const char* index; // a companion index file to cut too, or nullptr
};

} // namespace

TEST(EngineDamage, RealTablesCutShortFailWithTheirName)
{
    REQUIRE_CORPUS();
    const QString corpus = corpusDir();
    const CorpusTable tables[] = {
        {"ksmbank", "Kart.db", "Kart.XG3"}, // level 7, named composite indexes
        {"kinodemo", "FILM.DB", "FILM.X07"}, // level 7, single-field indexes
        {"locadora", "Movimentos.db", "Movimentos.X02"}, // level 4
        {"pdx_mtdemo", "CUSTOMER.DB", nullptr}, // level 3
    };
    // Seven files with at most eleven cuts each give no more than 77 cases. The lower bound at the
    // end catches a corpus whose files were too small for most cuts to remain.
    int cases = 0;
    for (const CorpusTable& source : tables) {
        const QString folder = corpus + QLatin1Char('/') + QLatin1String(source.folder);
        QStringList files = {QLatin1String(source.table)};
        if (source.index)
            files << QLatin1String(source.index);
        // One file is damaged at a time while its companion is written whole, so the error can
        // only come from the cut file.
        for (const QString& damaged : files) {
            const QByteArray whole = readFile(folder + QLatin1Char('/') + damaged);
            // Stops on a missing or empty corpus file, which would otherwise offer no cuts and
            // pass unnoticed.
            ASSERT_FALSE(whole.isEmpty()) << damaged.toStdString();
            for (const qsizetype cut : interestingCuts(whole, damaged == QLatin1String(source.table))) {
                TestDatabase db;
                for (const QString& file : files)
                    db.writeFile(file, file == damaged ? whole.left(cut) : readFile(folder + QLatin1Char('/') + file));
                Session session;
                try {
                    readTable(session, db.path(), QLatin1String(source.table));
                    ADD_FAILURE() << damaged.toStdString() << " cut at " << cut << " was read";
                } catch (const EngineError& error) {
                    // The table's name is expected in front also when it is the index file that
                    // was cut.
                    EXPECT_TRUE(error.message().startsWith(QLatin1String(source.table) + QStringLiteral(": ")))
                        << error.message().toStdString();
                }
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 40);
}

TEST(EngineDamage, ATableCutShortAfterItsHeaderIsDamaged)
{
    // The fixture has no records, so its file is a header with no blocks behind it.
    const Files files = tableFiles(damagedTableBase());
    QByteArray headerOnly = files.at(QStringLiteral("T.DB"));
    headerOnly[0x0A] = headerOnly[0x0C] = 3; // three blocks counted, none there
    TestDatabase db;
    db.writeFile(QStringLiteral("T.DB"), headerOnly);
    Session session;
    TableReadOptions whole;
    // Only this option turns missing blocks into an error; the same file must be accepted by the
    // two reads further down.
    whole.requireWholeFile = true;
    try {
        readTable(session, db.path(), QStringLiteral("T.DB"), whole);
        ADD_FAILURE() << "read as if sound";
    } catch (const EngineError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("T.DB: the file is cut short: its header counts 3 blocks")))
            << error.message().toStdString();
    }
    // Other reads take it: the lenient one, so that --check can say what is wrong.
    TableReadOptions lenient;
    lenient.indexFaults = IndexFaults::Collect;
    EXPECT_NO_THROW(readTable(session, db.path(), QStringLiteral("T.DB"), lenient));
    EXPECT_NO_THROW(readTable(session, db.path(), QStringLiteral("T.DB")));

    // Placed after the fixture cases because only the part below needs real files.
    REQUIRE_CORPUS();
    // A real table that lost the second half of its blocks.
    const QByteArray film = readFile(corpusDir() + QStringLiteral("/kinodemo/FILM.DB"));
    const qsizetype headerSize = quint8(film[2]) | quint8(film[3]) << 8;
    // The header is kept whole and only the data behind it is halved: a 2048-byte header in a
    // 10240-byte file leaves 2048 + 4096 = 6144 bytes. The fault is thus in the blocks and not in
    // the header.
    db.writeFile(QStringLiteral("FILM.DB"), film.left(headerSize + (film.size() - headerSize) / 2));
    Session later; // one that lists the folder as it is now
    try {
        readTable(later, db.path(), QStringLiteral("FILM.DB"), whole);
        ADD_FAILURE() << "FILM.DB read as if sound";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("FILM.DB: the file is cut short")))
            << error.message().toStdString();
    }
}

TEST(EngineDamage, UnreadableFilesAndPipesFailWithoutBlocking)
{
    TestDatabase db({makeTable(QStringLiteral("Fine.DB"), {{"A", Type::Alpha, 1}})});
    // The link's target does not exist, so the name appears in the folder while opening it fails
    // with "No such file or directory".
    ASSERT_TRUE(QFile::link(db.path() + QStringLiteral("/nowhere"), db.path() + QStringLiteral("/Gone.DB")));
#ifdef Q_OS_UNIX
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(db.path() + QStringLiteral("/Pipe.DB")).constData(), 0600), 0);
#endif
    Session session;
    try {
        readTable(session, db.path(), QStringLiteral("Gone.DB"));
        FAIL();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Gone.DB: the file cannot be read: No such file or directory"));
    }
#ifdef Q_OS_UNIX
    EXPECT_THROW(readTable(session, db.path(), QStringLiteral("Pipe.DB")), EngineError);
    if (::geteuid() != 0) { // the superuser reads files whatever their permissions
        db.add(makeTable(QStringLiteral("Locked.DB"), {{"A", Type::Alpha, 1}}));
        // An empty permission set takes reading away from the owner too, which is what makes the
        // open fail for an ordinary user.
        QFile::setPermissions(db.path() + QStringLiteral("/Locked.DB"), QFileDevice::Permissions());
        try {
            readTable(session, db.path(), QStringLiteral("Locked.DB"));
            FAIL();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Locked.DB: the file cannot be read: Permission denied"));
        }
    }
#endif
}

TEST(EngineDamage, ValidityFileTooLargeToBeOneIsNamed)
{
    TableContents table = damagedTableBase();
    // Validity entries count fields from 0, while the field lists of indexes count from 1. This
    // entry therefore concerns Name, the second field.
    table.validity = {{1, true, false}};
    table.writeValidity = true;
    TestDatabase db({table});
    QFile validity(db.path() + QStringLiteral("/T.VAL"));
    // 16 * 1024 * 1024 + 1 is 16777217, one byte above the limit quoted in the message, so the
    // test holds the limit to the exact byte.
    ASSERT_TRUE(validity.resize(16 * 1024 * 1024 + 1)); // sparse: nothing is written
    Session session;
    try {
        readTable(session, db.path(), QStringLiteral("T.DB"));
        FAIL() << "a validity file of more than 16 MiB must not be read, nor dropped silently";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("T.DB: validity file T.VAL: the file is more than 16777216 bytes long"));
    }
}
