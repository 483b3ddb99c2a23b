// Damaged tables: every fault fails the read with a message that names the
// table and the fault, and nothing crashes or reads past its buffer.
#include "TestDatabase.h"

#include "engine/EngineError.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

using Files = std::map<QString, QByteArray>;

// Stores the value low byte first and drops bits above the sixteenth, so 0x7FF0 written at 0x66
// puts F0 there and 7F at 0x67.
void put16(QByteArray& bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

// Undamaged starting point for the cases below. The memo field gives the blob size check something
// to fail on, and the named index brings in an index file that can be damaged separately from the
// table. Field numbers in an index count from 1, so {2} is Name.
Table damagedTableBase()
{
    Table table = makeTable(QStringLiteral("T.DB"),
                            {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}, {"Note", Type::Memo, 20}}, 1);
    table.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
    return table;
}

// One case: apply changes the file images in place, keyed by file name, and expectedFault is a
// part of the message that must appear, not the whole of it.
struct Damage {
    const char* what;
    std::function<void(Files&)> apply;
    const char* expectedFault;
};

// Where a damaged value is quoted in the message, it appears in decimal: the byte 0xA1 must come
// back as 161 and 0x20 as 32. The cut at 0x200 leaves 512 bytes of a header that claims 2048,
// which is more than the 0x40 case keeps, so a different check has to catch it.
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
         // Overwrites from offset 403 (120 + 18 + 4 + 261) to the end of the file, so no zero byte
         // remains there that could end a name.
         for (int i = 0x78 + 6 * 3 + 4 + 261; i < bytes.size(); ++i)
             bytes[i] = 'n';
     },
     "not terminated"},
    {"field-number array outside the header", [](Files& f) { put16(f["T.DB"], 0x66, 0x7FF0); }, "field-number array"},
    {"index names a field the table lacks",
     [](Files& f) {
         QByteArray& index = f["T.XG0"];
         // The stored offset is relative to 0x58 and has its low byte first. The quint8 casts
         // matter because char may be signed: a byte of 0x80 or more would otherwise turn negative
         // and spoil the sum.
         const int array = 0x58 + (quint8(index[0x66]) | quint8(index[0x67]) << 8);
         // The table has three fields, so 7 cannot be one of them.
         put16(index, array, 7);
     },
     "field number 7"},
    {"index file of another table",
     [](Files& f) {
         QByteArray& index = f["T.XG0"];
         index[0x78 + 1] = 30; // its key field is ten bytes wider than the table's
         // The record size grows by the same ten bytes as the field, so the index file still
         // agrees with itself and the disagreement left is the one with the table.
         put16(index, 0, (quint8(index[0]) | quint8(index[1]) << 8) + 10);
     },
     "out of step"},
    {"index file cut short", [](Files& f) { f["T.XG0"].truncate(0x100); }, "index file T.XG0"},
};

} // namespace

TEST(EngineDamage, EachFaultNamesTheTableAndWhatIsWrong)
{
    for (const Damage& damage : kDamages) {
        // Made anew for each case because apply edits the images in place; reusing them would pile
        // one fault on another.
        Files files = tableFiles(damagedTableBase());
        damage.apply(files);
        TestDatabase db;
        for (const auto& [name, bytes] : files)
            db.writeFile(name, bytes);
        TSession session;
        try {
            readTable(session, db.path(), QStringLiteral("T.DB"));
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << damage.what << ": read without error";
        } catch (const EngineError& error) {
            // The prefix is the table's name even when the damaged file is its index file.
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
    // Tries lengths 0, 7, 14 and so on, stopping short of the full size, so each image written
    // lacks at least its last byte.
    for (qsizetype length = 0; length < whole.size(); length += 7) {
        db.writeFile(QStringLiteral("T.DB"), whole.left(length));
        TSession session;
        EXPECT_THROW(readTable(session, db.path(), QStringLiteral("T.DB")), EngineError) << length;
    }
}

TEST(EngineDamage, DirectoryNamedLikeATableIsReported)
{
    TestDatabase db;
    QDir(db.path()).mkdir(QStringLiteral("Folder.DB"));
    TSession session;
    // Listing goes by name, so the directory does appear among the tables; the read below
    // therefore has to cope with it.
    ASSERT_EQ(session.GetTableNames(db.path()), QStringList({"Folder.DB"}));
    try {
        readTable(session, db.path(), QStringLiteral("Folder.DB"));
        FAIL();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Folder.DB: it is a directory, not a table file"));
    }
}
