// The record reader: every field type comes back as written, in the order of
// the chain of data blocks, from plain and protected tables; damage is named
// with the table, the block and the fault.
#include "engine/RecordStream.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/LittleEndian.h"
#include "tests/writer/RecordEncoding.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Opens the table and drains it. An exception from opening or from a later block passes to the
// caller and the records read until then are lost, so a caller sees either the full list or the
// error.
std::vector<std::vector<FieldValue>> readAll(Session& session, const QString& database, const QString& tableName)
{
    RecordStream stream(session, database, tableName);
    std::vector<std::vector<FieldValue>> records;
    std::vector<FieldValue> values;
    while (stream.next(values))
        records.push_back(values);
    return records;
}

// Text for failure messages; equality is tested on the values themselves. A long text shows its
// first 40 characters and its full length, so a cut-off memo still stands out.
std::string describe(const FieldValue& value)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BlankValue>)
                return "blank";
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> || std::is_same_v<T, bool>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, DecimalValue>)
                return "decimal " + v.digits.toStdString();
            else if constexpr (std::is_same_v<T, QString>)
                return "text \"" + v.left(40).toStdString() + "\" of " + std::to_string(v.size());
            else if constexpr (std::is_same_v<T, QByteArray>)
                return "bytes of " + std::to_string(v.size());
            else if constexpr (std::is_same_v<T, UndecodedValue>)
                return "undecoded";
            else
                return v.toString(Qt::ISODateWithMs).toStdString();
        },
        value);
}

// Compares field by field with rows laid out in the order of everyType. A wrong record count ends
// only this function, before rows are indexed past the end; the calling test runs on.
void expectRows(const std::vector<std::vector<FieldValue>>& records, const std::vector<Row>& rows)
{
    ASSERT_EQ(records.size(), rows.size());
    const std::vector<Field> fields = everyType();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t f = 0; f < fields.size(); ++f)
            EXPECT_TRUE(records[r][f] == rows[r].expected[f])
                << "record " << r << ", field " << fields[f].name.constData() << ": read " << describe(records[r][f])
                << ", wrote " << describe(rows[r].expected[f]);
    }
}

} // namespace

TEST(RecordStream, ReadsEveryFieldTypeAsWritten)
{
    for (const std::uint8_t version : {std::uint8_t(0x0C), std::uint8_t(4)}) {
        SCOPED_TRACE(int(version));
        TestDatabase db({everyTypeTable(QStringLiteral("Types.DB"), version, {})});
        ASSERT_TRUE(QFile::exists(db.path() + QStringLiteral("/Types.MB")));
        Session session;
        RecordStream stream(session, db.path(), QStringLiteral("Types.DB"));
        EXPECT_EQ(stream.headerRecordCount(), 3u);
        ASSERT_EQ(stream.fields().size(), everyType().size());
        EXPECT_EQ(stream.fields()[5].name, QStringLiteral("Bcd"));
        expectRows(readAll(session, db.path(), QStringLiteral("Types.DB")), everyTypeRows(version));
    }
}

TEST(RecordStream, UnscramblesProtectedTablesOnceThePasswordFits)
{
    for (const std::uint8_t version : {std::uint8_t(0x0C), std::uint8_t(4)}) {
        SCOPED_TRACE(int(version));
        TestDatabase db({everyTypeTable(QStringLiteral("Secret.DB"), version, "swordfish")});
        // Scrambled on disk: the plain text of a memo is nowhere in the files.
        EXPECT_FALSE(db.readFile(QStringLiteral("Secret.MB")).contains(latin1Text(300, 'a')));
        EXPECT_FALSE(db.readFile(QStringLiteral("Secret.DB")).contains("Caf\xE9 au"));
        // A session without passwords must fail in the constructor, before a record is asked for.
        // The second session then shows that the same files open once the password is added.
        Session locked;
        EXPECT_THROW({ RecordStream stream(locked, db.path(), QStringLiteral("Secret.DB")); }, PasswordRequired);
        Session session;
        session.addPassword(QStringLiteral("swordfish"));
        expectRows(readAll(session, db.path(), QStringLiteral("Secret.DB")), everyTypeRows(version));
    }
}

TEST(RecordStream, FollowsTheChainOfBlocksNotTheFileOrder)
{
    // With three records to a block, 20 records need seven blocks, the last holding two. As the
    // blocks lie backwards, reading in file order would not give 1 to 20. The memo of record i has
    // 40 * i bytes, so one matched to the wrong record shows by its length.
    TableContents table = makeTable(QStringLiteral("Chain.DB"), {{"N", Type::Long, 4}, {"Note", Type::Memo, 11}});
    table.recordsPerBlock = 3;
    table.blocksBackwards = true;
    for (int i = 1; i <= 20; ++i)
        table.records.push_back({encodeLong(i), latin1Text(i * 40, 'a')});
    TestDatabase db({table});
    Session session;
    const auto records = readAll(session, db.path(), QStringLiteral("Chain.DB"));
    ASSERT_EQ(records.size(), 20u);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(records[std::size_t(i - 1)][0], FieldValue(std::int64_t(i)));
        EXPECT_EQ(records[std::size_t(i - 1)][1], FieldValue(QString::fromLatin1(latin1Text(i * 40, 'a'))));
    }
}

TEST(RecordStream, AnEmptyTableHasNoRecords)
{
    TestDatabase db({makeTable(QStringLiteral("Empty.DB"), {{"N", Type::Long, 4}})});
    Session session;
    EXPECT_TRUE(readAll(session, db.path(), QStringLiteral("Empty.DB")).empty());
}

namespace {

using Patch = std::function<void(TestDatabase&)>;

// One way to spoil the files of damageBase and the error it must lead to: the fault, the number of
// the data block the error names, and a piece of its detail text.
struct DamageCase {
    const char* what;
    Patch apply;
    TableDamage::Fault fault;
    std::uint32_t block;
    const char* detail;
};

// Six records in three blocks of the file, in file order; each a memo of its
// own block of the .MB file after a shared block.
TableContents damageBase()
{
    // Two records to a block put records 0 and 1 in block 1, 2 and 3 in block 2, 4 and 5 in block
    // 3. The damage cases count on this layout, so a change here shifts their block numbers and
    // byte offsets.
    TableContents table = makeTable(QStringLiteral("T.DB"), {{"N", Type::Long, 4}, {"Note", Type::Memo, 11}});
    table.recordsPerBlock = 2;
    table.records.push_back({encodeLong(0), latin1Text(100, 'a')});
    for (int i = 1; i < 6; ++i)
        table.records.push_back({encodeLong(i), latin1Text(5000, 'a')});
    return table;
}

Patch patchTable(const std::function<void(QByteArray&, int headerSize, int blockSize)>& change)
{
    // The change is captured by copy because the patch runs long after this call, when the
    // function object passed in may be gone.
    return [change](TestDatabase& db) {
        QByteArray bytes = db.readFile(QStringLiteral("T.DB"));
        // The header size is a little-endian 16-bit number and the block size is a count of 1024
        // bytes. The casts stop a char of 0x80 or more from turning negative: bytes 00 08 give
        // 0x0800, or 2048.
        change(bytes, std::uint8_t(bytes[2]) | std::uint8_t(bytes[3]) << 8, std::uint8_t(bytes[5]) * 1024);
        db.writeFile(QStringLiteral("T.DB"), bytes);
    };
}

// Overwrites the link at the start of a data block. Blocks count from 1 and follow the header:
// with a header of 2048 bytes and blocks of 2048, block 3 starts at 2048 + 2 * 2048 = 6144. A next
// of 0 ends the chain.
Patch setNextBlock(int block, int next)
{
    return patchTable([=](QByteArray& bytes, int headerSize, int blockSize) {
        put16(bytes, headerSize + (block - 1) * blockSize, std::uint16_t(next));
    });
}

Patch patchBlobFile(const std::function<void(QByteArray&)>& change)
{
    return [change](TestDatabase& db) {
        QByteArray bytes = db.readFile(QStringLiteral("T.MB"));
        change(bytes);
        db.writeFile(QStringLiteral("T.MB"), bytes);
    };
}

// Ending the chain after block 2 leaves 2 * 2 = 4 records against a header count of 6. Cutting the
// blob file at 4 * 4096 = 16384 bytes spares the memos of records 0 and 1 and loses that of record
// 2, so data block 2 is named.
const DamageCase kDamageCases[] = {
    {"chain loops", setNextBlock(3, 1), TableDamage::Fault::ChainLoop, 3, "leads back to block 1"},
    {"chain leaves the file", setNextBlock(2, 40), TableDamage::Fault::BlockOutsideFile, 2,
     "leads to block 40, but the file holds 3 blocks"},
    {"file ends inside a block", patchTable([](QByteArray& bytes, int, int) { bytes.chop(100); }),
     TableDamage::Fault::BlockOutsideFile, 3, "ends inside the block"},
    {"header counts more records", patchTable([](QByteArray& bytes, int, int) { put32(bytes, 0x06, 7); }),
     TableDamage::Fault::RecordCount, 3, "the header counts 7 records, the data blocks hold 6"},
    {"chain ends early", setNextBlock(2, 0), TableDamage::Fault::RecordCount, 2,
     "the header counts 6 records, the data blocks hold 4"},
    {"block head claims a partial record",
     patchTable([](QByteArray& bytes, int headerSize, int) { put16(bytes, headerSize + 4, 5); }),
     TableDamage::Fault::BadBlock, 1, "no multiple of the record size"},
    {"blob file cut short", patchBlobFile([](QByteArray& bytes) { bytes.truncate(4096 * 4); }),
     TableDamage::Fault::BlobOutsideFile, 2, "of the blob file, which holds 16384 bytes"},
    {"blob block of the wrong type", patchBlobFile([](QByteArray& bytes) { bytes[4096 * 2] = 4; }),
     TableDamage::Fault::BadBlob, 1, "a block of type 4"},
    {"blob length disagrees", patchBlobFile([](QByteArray& bytes) { bytes[4096 + 12 + 4] = 3; }),
     TableDamage::Fault::BadBlob, 1, "entry 0 of its block gives a length of 99 bytes where the record gives 100"},
    {"blob file removed", [](TestDatabase& db) { QFile::remove(db.path() + QStringLiteral("/T.MB")); },
     TableDamage::Fault::MissingBlobFile, 1, "the table has none"},
};

} // namespace

TEST(RecordStream, NamesTheTableTheBlockAndTheFault)
{
    for (const DamageCase& damage : kDamageCases) {
        SCOPED_TRACE(damage.what);
        TestDatabase db({damageBase()});
        damage.apply(db);
        Session session;
        try {
            readAll(session, db.path(), QStringLiteral("T.DB"));
            ADD_FAILURE() << "no damage reported";
        } catch (const TableDamage& error) {
            EXPECT_EQ(error.fault(), damage.fault) << error.message().toStdString();
            EXPECT_EQ(error.block(), damage.block) << error.message().toStdString();
            EXPECT_EQ(error.subject(), QStringLiteral("T.DB"));
            EXPECT_TRUE(error.detail().contains(QLatin1String(damage.detail))) << error.message().toStdString();
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("T.DB, data block %1: ").arg(damage.block)))
                << error.message().toStdString();
        }
    }
}

TEST(RecordStream, AnyDamagedByteGivesValuesOrNamedDamageNeverACrash)
{
    TestDatabase pristine({damageBase()});
    const QByteArray table = pristine.readFile(QStringLiteral("T.DB"));
    const QByteArray blobs = pristine.readFile(QStringLiteral("T.MB"));
    const int headerSize = std::uint8_t(table[2]) | std::uint8_t(table[3]) << 8;
    // A fixed seed makes the 300 rounds the same on each run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    const auto random = [&seed](int below) {
        // Unsigned arithmetic wraps at 32 bits by definition. The low eight bits are dropped
        // because in a generator of this kind they repeat after short cycles; below must be
        // greater than zero.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(below));
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray damagedTable = table;
        QByteArray damagedBlobs = blobs;
        for (int flip = 0; flip < 4; ++flip) {
            if (random(2) == 0) {
                // Table damage starts after the header, so the header stays whole and the blocks,
                // their links and their records are what gets hit.
                const int at = headerSize + random(int(table.size()) - headerSize);
                damagedTable[at] = char(random(256));
            } else {
                // Here the value is drawn before the position, since C++17 evaluates the right
                // side of an assignment first. Splitting the line into two steps can change the
                // damage that the seed gives.
                damagedBlobs[random(int(blobs.size()))] = char(random(256));
            }
        }
        TestDatabase db;
        db.writeFile(QStringLiteral("T.DB"), damagedTable);
        db.writeFile(QStringLiteral("T.MB"), damagedBlobs);
        Session session;
        try {
            // A normal return is fine too: a new byte may change a value without breaking the
            // structure, or equal the one it replaces.
            readAll(session, db.path(), QStringLiteral("T.DB"));
        } catch (const TableDamage& damage) {
            EXPECT_EQ(damage.subject(), QStringLiteral("T.DB"));
        }
    }
}

TEST(RecordStream, AFileThatIsNoTableIsNamedOnce)
{
    TestDatabase db;
    db.writeFile(QStringLiteral("Other.DB"), QByteArray(4096, 'x'));
    Session session;
    try {
        RecordStream stream(session, db.path(), QStringLiteral("Other.DB"));
        ADD_FAILURE() << "opened";
    } catch (const EngineError& error) {
        // The table name must lead the message once. A name put in front at two levels would read
        // "Other.DB: Other.DB", which the second check rules out.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Other.DB: "))) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("Other.DB: Other.DB"))) << error.message().toStdString();
    }
}
