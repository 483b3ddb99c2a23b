#pragma once

#include "engine/PhysicalField.h"
#include "engine/Table.h"

#include <cstddef>
#include <cstdint>

// Facts of the Paradox file format that more than one decoder relies on;
// docs/paradox-format.md describes them, with the evidence for each.
namespace format {

// The file type byte at offset 4.
namespace FileType {
constexpr std::uint8_t KeyedTable = 0, UnkeyedTable = 2, NonMaintainedIndex = 3, MaintainedIndex = 5,
                       NonMaintainedNamedIndex = 6, MaintainedNamedIndex = 8;
}

// Offsets of the header fields the reader uses.
namespace HeaderOffset {
constexpr std::size_t RecordSize = 0x00, HeaderSize = 0x02, FileType = 0x04, BlockSize = 0x05, RecordCount = 0x06,
                      CreationSequence = 0x12, FirstKeyField = 0x15, FieldCount = 0x21, PrimaryKeyFields = 0x23,
                      EarlyPasswordKey = 0x25, DataChangeCount = 0x2E, Version = 0x39, AutoIncrement = 0x49,
                      IndexOptions = 0x55, PasswordKey = 0x5C, FieldNumberArray = 0x66, IndexName = 0x68,
                      CodePage = 0x6A;
}

// Every Paradox file starts with a fixed block; tables and index files from
// version 5 on add a second one before their variable part. The fixed
// block is the smallest header a table may have.
constexpr std::size_t kFixedBlockEnd = TableProperties::kSmallestHeaderSize;
constexpr std::size_t kExtendedBlockEnd = 0x78;
constexpr std::uint8_t kFirstExtendedVersion = 5;

// Where a version-5 header keeps its password key, the early offset holds this.
constexpr std::uint32_t kPasswordKeyMovedMarker = 0xFF00FF00;

// Names (fields, drivers, indexes) are short; a longer one means damage.
constexpr std::size_t kMaxNameLength = 260;

// Blob fields keep a 10-byte locator in the record besides their leader.
constexpr std::uint8_t kBlobLocatorSize = 10;

constexpr bool isParadoxVersion(std::uint8_t version)
{
    return version >= TableProperties::kFirstVersion && version <= TableProperties::kLastVersion;
}

constexpr bool hasExtendedBlock(std::uint8_t version)
{
    return version >= kFirstExtendedVersion;
}

// The zero-padded area that holds a stored table name, in headers and in
// validity-file footers of the same version.
constexpr std::size_t storedTableNameArea(std::uint8_t version)
{
    return version >= TableProperties::kLastVersion ? 261 : 79;
}

constexpr bool isTableFileType(std::uint8_t fileType)
{
    return fileType == FileType::KeyedTable || fileType == FileType::UnkeyedTable;
}

constexpr bool isSecondaryIndexFileType(std::uint8_t fileType)
{
    return fileType == FileType::NonMaintainedIndex || fileType == FileType::MaintainedIndex
        || fileType == FileType::NonMaintainedNamedIndex || fileType == FileType::MaintainedNamedIndex;
}

constexpr bool isNonMaintainedIndexFileType(std::uint8_t fileType)
{
    return fileType == FileType::NonMaintainedIndex || fileType == FileType::NonMaintainedNamedIndex;
}

// Bytes a field of this type takes in a record.
constexpr int recordBytes(std::uint8_t type, std::uint8_t size)
{
    return type == FieldCode::Bcd ? 17 : size;
}

} // namespace format
