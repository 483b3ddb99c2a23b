/*
 * Turns the leading bytes of a table or secondary index file into a TableHeader, raising
 * FormatError where they contradict themselves. parseHeader drives the steps, which fill one
 * TableHeader in place. checkFixedBlock comes first, since its header size bounds the later reads
 * and its version decides where the per-field data start. readFieldInfo then sizes the field list,
 * from which the names and the extended trailer work out their positions. The sums and the key are
 * compared last, when the fields are known.
 */
#include "TableHeader.h"

#include <string>

namespace format {
namespace {

// The block counters follow the record count; nothing but a check of the
// file's length needs them.
constexpr std::size_t kUsedBlocksOffset = 0x0A, kFileBlocksOffset = 0x0C, kFirstBlockOffset = 0x0E,
                      kLastBlockOffset = 0x10;

bool isAcceptedFileType(std::uint8_t fileType, HeaderKind kind)
{
    return kind == HeaderKind::Table ? isTableFileType(fileType) : isSecondaryIndexFileType(fileType);
}

// Takes unsigned values only. Counts that may be negative go to std::to_string directly, because
// -1 would come out of here as 18446744073709551615.
std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

// Sizes are compared with fileSize, the length of the whole file, because bytes may hold just its
// head. Values are stored in h before they are checked, so h is usable only if this returns.
void checkFixedBlock(const ByteView& bytes, std::uint64_t fileSize, HeaderKind kind, TableHeader& h)
{
    if (fileSize < kFixedBlockEnd)
        throw FormatError("the file is " + number(fileSize) + " bytes long, too short for a Paradox header");
    h.recordSize = bytes.u16(HeaderOffset::RecordSize, "record size");
    h.headerSize = bytes.u16(HeaderOffset::HeaderSize, "header size");
    h.fileType = bytes.u8(HeaderOffset::FileType, "file type");
    h.version = bytes.u8(HeaderOffset::Version, "file version");
    if (!isAcceptedFileType(h.fileType, kind))
        throw FormatError("file type " + number(h.fileType) + " is not that of a Paradox "
                          + (kind == HeaderKind::Table ? "table" : "secondary index"));
    if (!isParadoxVersion(h.version))
        throw FormatError("file version " + number(h.version) + " is not a Paradox version");
    h.blockSizeKiB = bytes.u8(HeaderOffset::BlockSize, "block size");
    if (h.blockSizeKiB < 1 || h.blockSizeKiB > 32)
        throw FormatError("block size code " + number(h.blockSizeKiB) + " is out of range");
    if (h.headerSize < kFixedBlockEnd)
        throw FormatError("header size " + number(h.headerSize) + " is too small");
    if (fileSize < h.headerSize)
        throw FormatError("the file is " + number(fileSize) + " bytes long but its header claims "
                          + number(h.headerSize) + " bytes");
    if (h.recordSize < 1)
        throw FormatError("record size is 0");
}

// The field information, the field names and the header size check all count from this position,
// so they have to agree on it.
std::size_t variablePartStart(const TableHeader& h)
{
    return hasExtendedBlock(h.version) ? kExtendedBlockEnd : kFixedBlockEnd;
}

void readFieldInfo(const ByteView& header, TableHeader& h, int count)
{
    const std::size_t start = variablePartStart(h);
    // Each field takes two bytes, type then size, so 3 fields need 6 bytes from start on. The
    // std::min in the message keeps the unsigned subtraction from wrapping should start lie past
    // the end.
    if (start + 2 * std::size_t(count) > header.size())
        throw FormatError("header claims " + number(count) + " fields but has room for "
                          + number((header.size() - std::min(header.size(), start)) / 2));
    h.fields.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        h.fields[i].type = header.u8(start + 2 * i, "field type");
        h.fields[i].size = header.u8(start + 2 * i + 1, "field size");
        if (isBlobType(h.fields[i].type) && h.fields[i].size < kBlobLocatorSize)
            throw FormatError("field " + number(i + 1) + " is a blob of size " + number(h.fields[i].size)
                              + ", less than the " + number(kBlobLocatorSize) + " bytes of its locator");
    }
}

// Needs the field list already sized. The 6 bytes per field are the type and size pair plus a
// 4-byte pointer, and the 4 added once are the table name's pointer: with 3 fields that is 22
// bytes, followed by the stored table name.
void readFieldNames(const ByteView& header, TableHeader& h)
{
    const std::size_t count = h.fields.size();
    // After the field information: a saved pointer to the table name, one per
    // field name, then the stored table name.
    std::size_t offset = variablePartStart(h) + 6 * count + 4 + storedTableNameArea(h.version);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<QByteArrayView> name = header.terminatedString(offset, kMaxNameLength);
        // Names are packed one behind the other, so without a terminator the start of the next one
        // is unknown. A name of 4 bytes moves the offset by 5.
        if (!name)
            throw FormatError("the name of field " + number(i + 1) + " is not terminated");
        h.fields[i].name = *name;
        offset += std::size_t(h.fields[i].name.size()) + 1;
    }
}

// The stored offsets count from the end of the fixed block, hence kFixedBlockEnd is added to each.
// The field list must be filled first, as the driver name has no offset of its own and follows the
// last field number.
void readExtendedTrailer(const ByteView& header, TableHeader& h, HeaderKind kind)
{
    h.codePage = header.u16(HeaderOffset::CodePage, "code page");
    const std::size_t arrayStart = kFixedBlockEnd
        + header.u16(HeaderOffset::FieldNumberArray, "field-number array offset");
    const std::size_t count = h.fields.size();
    header.require(arrayStart, 2 * count, "the field-number array");
    h.fieldNumbers.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        h.fieldNumbers[i] = header.u16(arrayStart + 2 * i, "field number");
    h.driverName = header.cString(arrayStart + 2 * count, kMaxNameLength, "the language driver name");
    if (kind == HeaderKind::SecondaryIndex) {
        const std::uint16_t nameOffset = header.u16(HeaderOffset::IndexName, "index name offset");
        // An offset of 0 means that no name is stored, and indexName stays empty.
        if (nameOffset != 0)
            h.indexName = header.cString(kFixedBlockEnd + nameOffset, kMaxNameLength, "the index name");
    }
}

// Adds up what recordBytes gives for each field, since the width depends on the type as well as on
// the size byte. Fields of 4 and 8 bytes, for example, require a record size of 12.
void checkRecordSize(const TableHeader& h)
{
    std::uint64_t sum = 0;
    for (const FieldInfo& field : h.fields)
        sum += std::uint64_t(recordBytes(field.type, field.size));
    if (sum != h.recordSize)
        throw FormatError("record size " + number(h.recordSize) + " does not match its fields' " + number(sum)
                          + " bytes");
}

void checkPrimaryKey(const TableHeader& h)
{
    const int fieldCount = int(h.fields.size());
    if (h.primaryKeyFields < 0 || h.primaryKeyFields > fieldCount)
        throw FormatError("primary key of " + std::to_string(h.primaryKeyFields) + " fields in a table of "
                          + number(fieldCount));
    // Both sides must agree: a keyed file type with 0 key fields is refused, and so is another
    // table type with 2.
    if ((h.fileType == FileType::KeyedTable) != (h.primaryKeyFields > 0))
        throw FormatError("file type and primary key disagree on whether the table is keyed");
}

} // namespace

TableHeader parseHeader(const ByteView& bytes, std::uint64_t fileSize, HeaderKind kind)
{
    TableHeader h;
    checkFixedBlock(bytes, fileSize, kind, h);
    const ByteView header = bytes.first(h.headerSize);
    // The file can be long enough while the bytes passed in are not, so this is a separate check
    // from the one against fileSize. Later reads go through this slice and cannot stray into the
    // data behind the header.
    if (header.size() < h.headerSize)
        throw FormatError("only " + number(header.size()) + " of the header's " + number(h.headerSize)
                          + " bytes could be read");
    if (h.headerSize < variablePartStart(h))
        throw FormatError("header size " + number(h.headerSize) + " is too small for file version "
                          + number(h.version));

    // Read as signed, so a stored 0xFFFF is reported as -1. The lower bound also makes the later
    // conversions to std::size_t sound.
    const int fieldCount = header.s16(HeaderOffset::FieldCount, "field count");
    if (fieldCount < 1 || fieldCount > 255)
        throw FormatError("field count " + std::to_string(fieldCount) + " is out of range");
    h.primaryKeyFields = header.s16(HeaderOffset::PrimaryKeyFields, "primary key field count");
    h.recordCount = header.u32(HeaderOffset::RecordCount, "record count");
    h.usedBlocks = header.u16(kUsedBlocksOffset, "blocks in use");
    h.fileBlocks = header.u16(kFileBlocksOffset, "blocks in the file");
    h.firstBlock = header.u16(kFirstBlockOffset, "first block");
    h.lastBlock = header.u16(kLastBlockOffset, "last block");
    h.creationSequence = header.u16(HeaderOffset::CreationSequence, "creation sequence");
    h.dataChangeCount = header.u8(HeaderOffset::DataChangeCount, "change count");
    h.firstKeyField = header.u8(HeaderOffset::FirstKeyField, "first key field");
    h.autoIncrement = header.u32(HeaderOffset::AutoIncrement, "autoincrement value");
    h.indexOptionBits = header.u8(HeaderOffset::IndexOptions, "index options");
    h.passwordKey = header.u32(HeaderOffset::EarlyPasswordKey, "password key");
    // The marker in the early slot says that the key is in the extended block. A version without
    // that block keeps whatever the early slot holds, even if it equals the marker.
    if (hasExtendedBlock(h.version) && h.passwordKey == kPasswordKeyMovedMarker)
        h.passwordKey = header.u32(HeaderOffset::PasswordKey, "password key");

    readFieldInfo(header, h, fieldCount);
    readFieldNames(header, h);
    if (hasExtendedBlock(h.version))
        readExtendedTrailer(header, h, kind);
    checkRecordSize(h);
    // For a secondary index the key field count stays as read, without this range check.
    if (kind == HeaderKind::Table)
        checkPrimaryKey(h);
    return h;
}

} // namespace format
