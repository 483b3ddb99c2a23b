/*
 * Recognises a secondary index file and works out which table fields it sorts by and with what
 * options. decodeSecondaryIndex() first sets aside files of another kind, then parses the header,
 * splits the key fields from the trailing ones and checks them against the table. The steps depend
 * on that order: the key count limits which field numbers are read, and the positions are checked
 * before they index the table's fields.
 */
#include "SecondaryIndexFile.h"

#include <string>

namespace paradox {
namespace {

// A field number carries its position in the low byte and the direction in the top bit: 0x8003 is
// field 3, descending.
constexpr std::uint16_t kDescendingFlag = 0x8000;
constexpr std::uint16_t kPositionMask = 0x00FF;
constexpr std::uint8_t kCaseInsensitiveBit = 0x01;
constexpr std::uint8_t kDescendingBit = 0x10;
constexpr std::uint8_t kUniqueBit = 0x20;

bool looksLikeIndexFile(const ByteView& bytes, std::uint64_t fileSize)
{
    if (fileSize < 0x58 || bytes.size() < 0x58)
        return true; // too short to tell: let the parser report the damage
    const std::uint8_t fileType = bytes.u8(0x04, "file type");
    const std::uint8_t version = bytes.u8(0x39, "file version");
    const bool indexType = fileType == FileType::SecondaryIndex || fileType == FileType::MaintainedSecondaryIndex
        || fileType == FileType::NamedIndex || fileType == FileType::MaintainedNamedIndex;
    // Both the type and the version must fit, since a single byte could match by chance in another
    // program's file.
    return indexType && version >= 3 && version <= 0x0C;
}

int keyFieldCount(const TableHeader& index, const TableHeader& table)
{
    // After the key fields an index record repeats the table's primary key
    // and a block number, or (unkeyed table) a record number, block and offset.
    const int trailing = table.primaryKeyFields > 0 ? table.primaryKeyFields + 1 : 3;
    // With a primary key of 2 fields, 3 fields trail, so an index of 4 fields has 1 key field. For
    // an unkeyed table 3 trail as well.
    const int count = int(index.fields.size()) - trailing;
    if (count < 1)
        throw FormatError("the index has " + std::to_string(index.fields.size())
                          + " fields, too few for any key field");
    return count;
}

std::vector<int> keyPositions(const TableHeader& index, int keyCount)
{
    if (index.fieldNumbers.empty()) { // level 3: single-field indexes only
        if (keyCount != 1)
            throw FormatError("a level-3 index must have exactly one key field");
        return {index.firstKeyField};
    }
    std::vector<int> positions;
    // The mask drops the direction flag, which optionsOf() reads from the same numbers.
    for (int i = 0; i < keyCount; ++i)
        positions.push_back(index.fieldNumbers[std::size_t(i)] & kPositionMask);
    return positions;
}

void checkAgainstTable(const TableHeader& index, const std::vector<int>& positions, const TableHeader& table)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int position = positions[i];
        if (position < 1 || position > int(table.fields.size()))
            throw FormatError("the index names field number " + std::to_string(position)
                              + ", which the table does not have");
        // Key fields come first in the index record, so the i-th key is also index field i; the
        // position, counted from 1, leads to its counterpart in the table.
        const FieldInfo& key = index.fields[i];
        const FieldInfo& field = table.fields[std::size_t(position - 1)];
        if (key.type != field.type || key.size != field.size)
            throw FormatError("the index is out of step with the table: its key field "
                              + std::to_string(i + 1) + " does not match table field "
                              + std::to_string(position));
    }
}

TIndexOptions optionsOf(const TableHeader& index)
{
    TIndexOptions options;
    if (index.indexOptionBits & kUniqueBit)
        options.insert(TIndexOption::ixUnique);
    // Only the first key field's flag is consulted, as the options describe the index as a whole.
    const bool descendingField = !index.fieldNumbers.empty() && (index.fieldNumbers[0] & kDescendingFlag);
    if ((index.indexOptionBits & kDescendingBit) || descendingField)
        options.insert(TIndexOption::ixDescending);
    if (index.indexOptionBits & kCaseInsensitiveBit)
        options.insert(TIndexOption::ixCaseInsensitive);
    // Whether the index is maintained follows from its file type, not from an option bit.
    if (index.fileType == FileType::SecondaryIndex || index.fileType == FileType::NamedIndex)
        options.insert(TIndexOption::ixNonMaintained);
    return options;
}

} // namespace

std::optional<SecondaryIndex> decodeSecondaryIndex(const ByteView& bytes, std::uint64_t fileSize,
                                                   const TableHeader& table)
{
    if (!looksLikeIndexFile(bytes, fileSize))
        return std::nullopt;
    const TableHeader index = parseHeader(bytes, fileSize, HeaderKind::SecondaryIndex);
    SecondaryIndex result;
    result.keyPositions = keyPositions(index, keyFieldCount(index, table));
    checkAgainstTable(index, result.keyPositions, table);
    result.storedName = index.indexName;
    result.options = optionsOf(index);
    return result;
}

} // namespace paradox
