#include "SecondaryIndexFile.h"

#include <string>

namespace format {
namespace {

constexpr std::uint16_t kDescendingFlag = 0x8000;
constexpr std::uint16_t kPositionMask = 0x00FF;
constexpr std::uint8_t kCaseInsensitiveBit = 0x01;
constexpr std::uint8_t kDescendingBit = 0x10;
constexpr std::uint8_t kUniqueBit = 0x20;

// The fixed block of an index file names its kind; another program's file
// that shares the name pattern does not. A file too short to tell is taken
// for a damaged index.
bool isIndexFile(const ByteView& bytes)
{
    if (bytes.size() < kFixedBlockEnd)
        return true;
    return isSecondaryIndexFileType(bytes.u8(HeaderOffset::FileType, "file type"))
        && isParadoxVersion(bytes.u8(HeaderOffset::Version, "file version"));
}

bool isField(const FieldInfo& field, const char* name, std::uint8_t type, std::uint8_t size)
{
    return field.type == type && field.size == size && field.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The record locator that ends the records of an unkeyed table's index and
// of every non-maintained index: record number, block number, offset.
bool endsInRecordLocator(const TableHeader& index)
{
    const std::size_t n = index.fields.size();
    return n >= 4 && isField(index.fields[n - 3], "Tup No", FieldCode::Long, 4)
        && isField(index.fields[n - 2], "Blk Num", FieldCode::Short, 2)
        && isField(index.fields[n - 1], "Tup Offset", FieldCode::Short, 2);
}

// The end of a maintained index record of a keyed table: the table's key
// fields again, then a block number.
bool endsInPrimaryKey(const TableHeader& index, const TableHeader& table)
{
    const std::size_t n = index.fields.size();
    const std::size_t keyFields = std::size_t(table.primaryKeyFields);
    if (keyFields == 0 || n < keyFields + 2 || !isField(index.fields[n - 1], "Blk Num", FieldCode::Short, 2))
        return false;
    for (std::size_t i = 0; i < keyFields; ++i) {
        const FieldInfo& repeated = index.fields[n - 1 - keyFields + i];
        if (repeated.type != table.fields[i].type || repeated.size != table.fields[i].size)
            return false;
    }
    return true;
}

int keyFieldCount(const TableHeader& index, const TableHeader& table)
{
    // The file type and the table's key say which end the records have; the
    // trailing fields' own names and types must confirm it.
    const bool locatorExpected = isNonMaintainedIndexFileType(index.fileType) || table.primaryKeyFields == 0;
    const int fieldCount = int(index.fields.size());
    if (locatorExpected ? endsInRecordLocator(index) : endsInPrimaryKey(index, table))
        return locatorExpected ? fieldCount - 3 : fieldCount - table.primaryKeyFields - 1;
    if (!locatorExpected && endsInRecordLocator(index))
        return fieldCount - 3;
    throw FormatError("the index is out of step with the table: its records end neither in the table's key nor "
                      "in a record locator",
                      FormatError::Kind::OutOfStep);
}

std::vector<int> keyPositions(const TableHeader& index, int keyCount)
{
    if (index.fieldNumbers.empty()) { // level 3: single-field indexes only
        if (keyCount != 1)
            throw FormatError("a level-3 index must have exactly one key field");
        return {index.firstKeyField};
    }
    std::vector<int> positions;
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
                                  + ", which the table does not have",
                              FormatError::Kind::MissingField);
        const FieldInfo& key = index.fields[i];
        const FieldInfo& field = table.fields[std::size_t(position - 1)];
        if (key.type != field.type || key.size != field.size)
            throw FormatError("the index is out of step with the table: its key field " + std::to_string(i + 1)
                                  + " does not match table field " + std::to_string(position),
                              FormatError::Kind::OutOfStep);
    }
}

TIndexOptions optionsOf(const TableHeader& index)
{
    TIndexOptions options;
    if (index.indexOptionBits & kUniqueBit)
        options.insert(TIndexOption::ixUnique);
    const bool descendingField = !index.fieldNumbers.empty() && (index.fieldNumbers[0] & kDescendingFlag);
    if ((index.indexOptionBits & kDescendingBit) || descendingField)
        options.insert(TIndexOption::ixDescending);
    if (index.indexOptionBits & kCaseInsensitiveBit)
        options.insert(TIndexOption::ixCaseInsensitive);
    if (isNonMaintainedIndexFileType(index.fileType))
        options.insert(TIndexOption::ixNonMaintained);
    return options;
}

} // namespace

std::optional<SecondaryIndex> decodeSecondaryIndex(const ByteView& bytes, std::uint64_t fileSize,
                                                   const TableHeader& table)
{
    if (!isIndexFile(bytes))
        return std::nullopt;
    const TableHeader index = parseHeader(bytes, fileSize, HeaderKind::SecondaryIndex);
    SecondaryIndex result;
    result.keyPositions = keyPositions(index, keyFieldCount(index, table));
    checkAgainstTable(index, result.keyPositions, table);
    result.storedName = index.indexName;
    result.options = optionsOf(index);
    result.creationSequence = index.creationSequence;
    result.dataChangeCount = index.dataChangeCount;
    return result;
}

} // namespace format
