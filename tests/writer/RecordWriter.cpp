/*
 * Lays out a table's records as data blocks and, for blobs too long for their record, a .MB file.
 * writeRecords encodes the records in order through recordOf, which hands long blobs to a
 * BlobPlacer and stores the locator it returns. Only when the number of blocks is known can they
 * be linked, encrypted and put into file order, in that sequence. The .MB file is encrypted last,
 * once every value has been placed.
 */
#include "RecordWriter.h"

#include "LittleEndian.h"

#include "engine/format/BlockCipher.h"
#include "engine/format/PasswordChecksum.h"

#include <algorithm>

namespace fixture {
namespace {

constexpr int kUnit = 4096;
constexpr int kEntryTableEnd = 336; // 12-byte head and 64 entries of 5 bytes, rounded to a paragraph
constexpr int kLargestShared = 1024;
constexpr std::uint16_t kModification = 1;

// The view is valid only until the array is resized or destroyed.
std::span<std::uint8_t> writable(QByteArray& bytes, qsizetype offset, qsizetype count)
{
    return {reinterpret_cast<std::uint8_t*>(bytes.data() + offset), std::size_t(count)};
}

// Places blob values in a .MB file: a header unit, then blocks of one value
// each and shared blocks of up to 64 short ones.
class BlobPlacer {
public:
    // The header unit is there from the start, so no value lies at offset 0, and a file larger
    // than one unit means that something was placed.
    BlobPlacer() : file_(kUnit, '\0') { }

    // The 10-byte locator of a value stored in the file.
    QByteArray place(const QByteArray& value)
    {
        QByteArray locator(10, '\0');
        put32(locator, 4, std::uint32_t(value.size()));
        put16(locator, 8, kModification);
        if (value.size() <= kLargestShared) {
            const auto [offset, index] = share(value);
            // Blocks start at multiples of 4096, which leaves the low byte free for the entry:
            // entry 5 of the block at 0x1000 gives 0x1005. Entries stop at 63, so none can equal
            // the 0xFF of a single block.
            put32(locator, 0, offset | index);
        } else {
            put32(locator, 0, single(value) | 0xFF);
        }
        return locator;
    }

    const QByteArray& file() const { return file_; }

private:
    std::uint32_t single(const QByteArray& value)
    {
        const auto offset = std::uint32_t(file_.size());
        // The 9-byte head counts too: 4087 bytes of value fit one unit, 4088 need two.
        const int units = int((9 + value.size() + kUnit - 1) / kUnit);
        QByteArray block(units * kUnit, '\0');
        block[0] = 2;
        put16(block, 1, std::uint16_t(units));
        put32(block, 3, std::uint32_t(value.size()));
        put16(block, 7, kModification);
        block.replace(9, value.size(), value);
        file_ += block;
        return offset;
    }

    std::pair<std::uint32_t, std::uint32_t> share(const QByteArray& value)
    {
        const int paragraphs = int((value.size() + 15) / 16);
        // Only the newest shared block is filled; space left in earlier ones is not used again.
        // Three values of 1024 bytes fit, since 336 + 3072 = 3408, and a fourth starts a new
        // block.
        if (shared_ < 0 || entries_ == 64 || used_ + paragraphs * 16 > kUnit) {
            shared_ = int(file_.size());
            QByteArray block(kUnit, '\0');
            block[0] = 3;
            put16(block, 1, 1);
            file_ += block;
            entries_ = 0;
            used_ = kEntryTableEnd;
        }
        const int entry = shared_ + 12 + entries_ * 5;
        file_[entry] = char(used_ / 16);
        file_[entry + 1] = char(paragraphs);
        put16(file_, entry + 2, kModification);
        // The bytes used in the last paragraph, 1 to 16: a value of 20 bytes takes two paragraphs
        // and stores 4.
        file_[entry + 4] = char(value.size() - (paragraphs - 1) * 16);
        file_.replace(shared_ + used_, value.size(), value);
        used_ += paragraphs * 16;
        return {std::uint32_t(shared_), std::uint32_t(entries_++)};
    }

    QByteArray file_;
    int shared_ = -1; // the shared block being filled
    int entries_ = 0;
    int used_ = 0;
};

bool isBlob(const Field& field)
{
    return field.type == Type::Memo || field.type == Type::Blob || field.type == Type::FmtMemo
        || field.type == Type::Ole || field.type == Type::Graphic;
}

// Graphics are stored behind a word and their length.
QByteArray storedBlob(const Field& field, const QByteArray& value)
{
    if (field.type != Type::Graphic)
        return value;
    QByteArray prefix(8, '\0');
    put32(prefix, 4, std::uint32_t(value.size()));
    return prefix + value;
}

QByteArray recordOf(const TableContents& table, const std::vector<QByteArray>& values, BlobPlacer& blobs)
{
    QByteArray record;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const Field& field = table.fields[i];
        const QByteArray value = i < values.size() ? values[i] : QByteArray();
        if (value.isEmpty() || !isBlob(field)) {
            record += value.leftJustified(recordBytes(field), '\0', true);
            continue;
        }
        const QByteArray stored = storedBlob(field, value);
        // A field of size 20 has 10 bytes ahead of its locator. A blob of 10 bytes stays in the
        // record with a zero offset; one of 11 goes to the .MB file whole, and its first 10 bytes
        // are repeated here.
        const int leader = field.size - 10;
        QByteArray locator(10, '\0');
        if (stored.size() <= leader) {
            put32(locator, 4, std::uint32_t(stored.size()));
            put16(locator, 8, kModification);
        } else {
            locator = blobs.place(stored);
        }
        record += stored.left(leader).leftJustified(leader, '\0') + locator;
    }
    return record;
}

} // namespace

int recordBytes(const Field& field)
{
    // A Bcd field's size byte holds its decimals, not its width.
    return field.type == Type::Bcd ? 17 : field.size;
}

WrittenRecords writeRecords(const TableContents& table)
{
    WrittenRecords written;
    int recordSize = 0;
    for (const Field& field : table.fields)
        recordSize += recordBytes(field);
    const int blockSize = table.blockSizeKiB * 1024;
    // Each block has a 6-byte head, so records of 100 bytes go 20 to a 2 KiB block. A count given
    // by the table is used as it is and must fit.
    const int perBlock = table.recordsPerBlock > 0 ? table.recordsPerBlock : (blockSize - 6) / std::max(recordSize, 1);
    BlobPlacer blobs;
    std::vector<QByteArray> blocks; // in chain order
    for (std::size_t first = 0; first < table.records.size(); first += std::size_t(perBlock)) {
        const std::size_t count = std::min(table.records.size() - first, std::size_t(perBlock));
        QByteArray block(blockSize, '\0');
        // The offset of the last record from the first: three records of 100 bytes give 200, a
        // single one 0.
        put16(block, 4, std::uint16_t(int(count - 1) * recordSize));
        for (std::size_t i = 0; i < count; ++i)
            block.replace(6 + qsizetype(i) * recordSize, recordSize, recordOf(table, table.records[first + i], blobs));
        blocks.push_back(block);
    }
    const auto n = std::uint16_t(blocks.size());
    // The block at chain position i lies at file position number(i) (1-based).
    const auto number = [&](std::size_t i) { return std::uint16_t(table.blocksBackwards ? n - i : i + 1); };
    std::vector<QByteArray> inFile(blocks.size());
    const std::uint32_t key = format::passwordChecksum(table.password);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Links are file positions, with 0 at either end of the chain, and must be in place before
        // the block is encrypted.
        put16(blocks[i], 0, i + 1 < blocks.size() ? number(i + 1) : 0);
        put16(blocks[i], 2, i > 0 ? number(i - 1) : 0);
        if (key != 0)
            format::encryptDataBlock(writable(blocks[i], 0, blocks[i].size()), key, number(i));
        inFile[number(i) - 1] = blocks[i];
    }
    for (const QByteArray& block : inFile)
        written.blocks += block;
    written.blockCount = n;
    written.firstBlock = n > 0 ? number(0) : 0;
    written.lastBlock = n > 0 ? number(n - 1) : 0;
    if (blobs.file().size() > kUnit) {
        written.blobFile = blobs.file();
        written.blobFile[0] = 0;
        if (key != 0)
            format::encryptBlobChunks(writable(written.blobFile, 0, written.blobFile.size()), key);
    }
    return written;
}

} // namespace fixture
