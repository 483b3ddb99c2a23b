/*
 * Walks a table's chain of data blocks and turns its records into values. The constructor does
 * what is needed once: it reads the header, unlocks a protected table, works out where each field
 * starts and opens the blob file if there is one. After that next() takes one record at a time
 * from the block held in State, calling readNextBlock() when that block is used up and blobValue()
 * for blob fields. Faults found in the chain, or in reading a blob file, leave through
 * State::fail(), which adds the table name and the current block number.
 */
#include "RecordStream.h"

#include "FileNames.h"
#include "Session.h"

#include "engine/folder/DatabaseListing.h"
#include "engine/format/BlobFile.h"
#include "engine/format/BlockCipher.h"
#include "engine/format/DataBlock.h"
#include "engine/format/NameDecoder.h"
#include "engine/format/RecordValue.h"
#include "engine/format/TableDecoder.h"

#include <optional>

using namespace folder;

namespace {

using namespace format;

QString faultText(TableDamage::Fault fault)
{
    switch (fault) {
    case TableDamage::Fault::ChainLoop: return QStringLiteral("the chain of data blocks loops");
    case TableDamage::Fault::BlockOutsideFile: return QStringLiteral("the chain of data blocks leaves the file");
    case TableDamage::Fault::BadBlock: return QStringLiteral("a damaged data block");
    case TableDamage::Fault::RecordCount: return QStringLiteral("the record count disagrees with the header");
    case TableDamage::Fault::MissingBlobFile: return QStringLiteral("the blob file is missing");
    case TableDamage::Fault::BlobOutsideFile: return QStringLiteral("a blob lies outside the blob file");
    case TableDamage::Fault::BadBlob: return QStringLiteral("a damaged blob");
    case TableDamage::Fault::Unreadable: return QStringLiteral("a file cannot be read");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new fault lacks its text.
    return {};
}

QString damageMessage(const QString& tableName, std::uint32_t block, TableDamage::Fault fault, const QString& detail)
{
    const QString where = block == 0 ? tableName : QStringLiteral("%1, data block %2").arg(tableName).arg(block);
    // All three texts go in by one arg() call, so a percent sign followed by a digit in detail is
    // not taken for a placeholder.
    return QStringLiteral("%1: %2: %3").arg(where, faultText(fault), detail);
}

QString detailOf(const std::exception& error)
{
    return QString::fromStdString(error.what());
}

} // namespace

TableDamage::TableDamage(const QString& tableName, std::uint32_t block, Fault fault, const QString& detail)
    : EngineError(Kind::Unreadable, tableName, detail, damageMessage(tableName, block, fault, detail), {tableName}),
      block_(block),
      fault_(fault)
{
}

struct RecordStream::State {
    QString tableName;
    TableHeader header;
    std::vector<RecordField> fields;
    std::vector<std::size_t> fieldOffsets; // where each field starts in a record
    // Optional because it can be built only from a decoded header.
    std::optional<NameDecoder> decoder;
    std::optional<OpenedFile> table;
    std::optional<BlobFile> blobs;
    std::size_t blockSize = 0;
    std::uint64_t blocksInFile = 0;
    std::vector<bool> visited; // by block number
    // Records are sliced straight out of this buffer, so views into it hold only until the next
    // block is read.
    QByteArray block;
    std::uint32_t blockNumber = 0; // the block read last; 0 before the first
    std::uint32_t nextBlock = 0; // 0 once the chain has ended
    std::uint32_t recordsInBlock = 0;
    std::uint32_t recordInBlock = 0;
    std::uint64_t recordsRead = 0;

    [[noreturn]] void fail(TableDamage::Fault fault, const QString& detail) const
    {
        throw TableDamage(tableName, blockNumber, fault, detail);
    }

    // Reads the next block of the chain; false once it has ended.
    bool readNextBlock();
    FieldValue blobValue(const ByteView& bytes, const RecordField& field);
};

bool RecordStream::State::readNextBlock()
{
    // The end of the chain is the one point where the total is known. Both counters stay as they
    // are, so calling again after the end gives false again.
    if (nextBlock == 0) {
        if (recordsRead != header.recordCount)
            fail(TableDamage::Fault::RecordCount,
                 QStringLiteral("the header counts %1 records, the data blocks hold %2")
                     .arg(header.recordCount)
                     .arg(recordsRead));
        return false;
    }
    const std::uint32_t number = nextBlock;
    // This check must come before visited is indexed. blockNumber still names the block that holds
    // the bad link, so that one is reported, or 0 when the header's first block is wrong.
    if (number > blocksInFile)
        fail(TableDamage::Fault::BlockOutsideFile,
             QStringLiteral("the chain leads to block %1, but the file holds %2 blocks").arg(number).arg(blocksInFile));
    if (visited[number])
        fail(TableDamage::Fault::ChainLoop, QStringLiteral("the chain leads back to block %1").arg(number));
    visited[number] = true;
    // From here on a fault belongs to the new block, so its number is set before anything is read.
    blockNumber = number;
    try {
        // Blocks count from 1 and follow the header: with a header of 2048 bytes and blocks of
        // 4096, block 3 starts at 2048 + 2 * 4096 = 10240.
        table->readAt(header.headerSize + std::uint64_t(number - 1) * blockSize, blockSize, block);
    } catch (const FormatError& error) {
        fail(TableDamage::Fault::Unreadable, detailOf(error));
    }
    if (std::size_t(block.size()) < blockSize)
        fail(TableDamage::Fault::BlockOutsideFile, QStringLiteral("the file ends inside the block"));
    // A key of 0 marks an unprotected table. The block is decrypted whole and before its head is
    // parsed, since the link and the record count would otherwise be read from scrambled bytes.
    if (header.passwordKey != 0)
        decryptDataBlock({reinterpret_cast<std::uint8_t*>(block.data()), blockSize}, header.passwordKey, number);
    try {
        const DataBlockHead head = parseDataBlockHead(ByteView(block), header.recordSize);
        nextBlock = head.next;
        recordsInBlock = head.recordCount;
        recordInBlock = 0;
    } catch (const FormatError& error) {
        fail(TableDamage::Fault::BadBlock, detailOf(error));
    }
    return true;
}

FieldValue RecordStream::State::blobValue(const ByteView& bytes, const RecordField& field)
{
    // The test covers the leader and the locator together, and comes first so that a blank field
    // is not taken for an empty value.
    if (isBlankValue(bytes))
        return BlankValue{};
    const BlobLocator locator = parseBlobLocator(bytes);
    // The locator takes the end of the field and the leader the rest. With a leader of 20 bytes, a
    // value of 15 is the field's first 15 bytes and needs no blob file, while one of 21 is read
    // through the locator.
    const std::size_t leader = bytes.size() - kBlobLocatorSize;
    ByteView stored = bytes;
    if (locator.length <= leader) {
        stored = bytes.slice(0, locator.length, "blob leader");
    } else {
        if (!blobs)
            fail(TableDamage::Fault::MissingBlobFile,
                 QStringLiteral("field \"%1\" keeps a value of %2 bytes in a blob file, and the table has none")
                     .arg(field.name)
                     .arg(locator.length));
        try {
            stored = blobs->read(locator);
        } catch (const OutsideBlobFile& error) {
            fail(TableDamage::Fault::BlobOutsideFile,
                 QStringLiteral("field \"%1\": %2").arg(field.name, detailOf(error)));
        } catch (const FormatError& error) {
            fail(TableDamage::Fault::BadBlob, QStringLiteral("field \"%1\": %2").arg(field.name, detailOf(error)));
        }
    }
    // Only plain memos are decoded as text; formatted memos, binary and OLE values take the
    // default and stay bytes.
    switch (field.type) {
    case FieldCode::Memo: return decoder->decode(stored.bytes());
    case FieldCode::Graphic: return graphicImage(stored).toByteArray();
    default: return stored.toByteArray();
    }
}

RecordStream::RecordStream(Session& session, const QString& databaseName, const QString& tableName,
                           std::uint16_t codePage)
    : state_(std::make_unique<State>())
{
    State& s = *state_;
    const DatabaseListing& listing = session.listing(databaseName);
    const TableFiles& files = listing.files(tableName);
    s.tableName = files.name;
    const DatabaseDirectory& directory = listing.directory();
    // Names the file in the message only when it is not the table itself, which the error already
    // carries.
    const auto cannotRead = [&](const QString& fileName, const std::exception& error) {
        const QString detail = detailOf(error);
        return EngineError(EngineError::Kind::Unreadable, s.tableName,
                           fileName == s.tableName ? detail : fileName + QStringLiteral(": ") + detail);
    };
    FileHead head;
    try {
        head = directory.readHeader(*files.table);
        s.header = decodeTableHeader(head);
        s.table = directory.open(*files.table);
    } catch (const FormatError& error) {
        throw cannotRead(files.table->name(), error);
    }
    // The password is settled before the key is used on the blob file or on any block. unlock()
    // throws if the table stays locked, so no stream exists without a fitting password.
    if (s.header.passwordKey != 0)
        session.keyring().unlock(s.tableName, s.header.passwordKey);

    s.decoder.emplace(s.header, codePage);
    // Each offset is the sum of the widths before it: fields of 10, 8 and 2 bytes start at 0, 10
    // and 18.
    std::size_t offset = 0;
    for (const FieldInfo& field : s.header.fields) {
        s.fields.push_back({s.decoder->decode(field.name), field.type, field.size});
        s.fieldOffsets.push_back(offset);
        offset += std::size_t(recordBytes(field.type, field.size));
    }
    s.header.fields.clear(); // their names point into the header's bytes, which go now
    // The first companion of the blob kind is used. Without one the table still opens, and only a
    // value too long for its leader fails later.
    for (const DirectoryEntry* companion : files.companions) {
        const QString fileName = companion->name();
        if (companionKind(extensionView(fileName)) != CompanionKind::Blobs)
            continue;
        try {
            s.blobs.emplace(directory.open(*companion), s.header.passwordKey);
        } catch (const FormatError& error) {
            throw cannotRead(fileName, error);
        }
        break;
    }
    s.blockSize = std::size_t(s.header.blockSizeKiB) * 1024;
    // The count below rounds up: after a 2048-byte header, a file of 10241 bytes leaves 8193,
    // which makes 3 blocks of 4096, where 8192 would make 2. A file no longer than its header
    // gives 0, which also keeps the unsigned subtraction from wrapping.
    const std::uint64_t size = s.table->size();
    // A last block the file ends inside still counts: reading it finds the fault.
    s.blocksInFile = size > s.header.headerSize ? (size - s.header.headerSize + s.blockSize - 1) / s.blockSize : 0;
    // Slot 0 stays unused so that block numbers index directly: 3 blocks need 4 flags.
    s.visited.assign(std::size_t(std::min<std::uint64_t>(s.blocksInFile, 0xFFFF)) + 1, false);
    // A table counts as empty only when both numbers are 0. If blocks are in use although the
    // header counts no records, the chain is still walked and any record in it shows up as a
    // disagreement.
    s.nextBlock = s.header.recordCount == 0 && s.header.usedBlocks == 0 ? 0 : s.header.firstBlock;
}

// Defined here because destroying the unique_ptr needs the complete State.
RecordStream::~RecordStream() = default;

const QString& RecordStream::tableName() const
{
    return state_->tableName;
}

const std::vector<RecordField>& RecordStream::fields() const
{
    return state_->fields;
}

std::uint32_t RecordStream::headerRecordCount() const
{
    return state_->header.recordCount;
}

bool RecordStream::next(std::vector<FieldValue>& values)
{
    State& s = *state_;
    // A loop, because a block in the chain may hold no records. Both numbers start at 0, so the
    // first call reads the first block by the same path.
    while (s.recordInBlock == s.recordsInBlock) {
        if (!s.readNextBlock())
            return false;
    }
    // Records lie back to back after the block's head: with records of 50 bytes, the one at index
    // 2 starts 100 bytes after it.
    const ByteView record = ByteView(s.block).slice(
        kDataBlockHeadSize + std::size_t(s.recordInBlock) * s.header.recordSize, s.header.recordSize, "record");
    // The counters move before the fields are decoded, so a record whose blob fails has been
    // passed, and another call goes on with the one after it.
    ++s.recordInBlock;
    ++s.recordsRead;
    values.resize(s.fields.size());
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
        const RecordField& field = s.fields[i];
        const ByteView bytes = record.slice(s.fieldOffsets[i], std::size_t(recordBytes(field.type, field.size)),
                                            "field");
        values[i] = isBlobType(field.type) ? s.blobValue(bytes, field)
                                           : decodeRecordValue(bytes, field.type, field.size, *s.decoder);
    }
    return true;
}
