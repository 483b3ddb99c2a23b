#pragma once

#include "ByteView.h"
#include "FormatFacts.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace format {

enum class HeaderKind { Table, SecondaryIndex };

struct FieldInfo {
    std::uint8_t type = 0;
    std::uint8_t size = 0;
    // Points into the bytes the header was parsed from, and is valid as
    // long as they are: decode it before they go.
    QByteArrayView name;
};

// The decoded header of a .DB, .Xnn or .XGn file.
struct TableHeader {
    std::uint16_t recordSize = 0;
    std::uint16_t headerSize = 0;
    std::uint8_t fileType = 0;
    std::uint8_t blockSizeKiB = 0;
    std::uint32_t recordCount = 0;
    // The block counters: blocks in use, blocks in the file, and the numbers
    // (1-based) of the first and last block in use.
    std::uint16_t usedBlocks = 0;
    std::uint16_t fileBlocks = 0;
    std::uint16_t firstBlock = 0;
    std::uint16_t lastBlock = 0;
    std::uint8_t version = 0;
    int primaryKeyFields = 0;
    std::uint32_t passwordKey = 0;
    std::uint32_t autoIncrement = 0; // the last value handed out
    std::uint16_t codePage = 0; // 0 where the header stores none
    QByteArray driverName;
    std::uint16_t creationSequence = 0; // grows as the table's family of files is created
    std::uint8_t dataChangeCount = 0;
    std::uint8_t firstKeyField = 0; // index files: position of the first key field
    std::uint8_t indexOptionBits = 0; // index files: byte 0x55
    std::vector<FieldInfo> fields;
    std::vector<std::uint16_t> fieldNumbers; // from version 5 on
    QByteArray indexName; // named (XG) index files only
};

// Parses a header from its first bytes; fileSize is the whole file's length.
// Raises FormatError on anything that does not hold together.
TableHeader parseHeader(const ByteView& bytes, std::uint64_t fileSize, HeaderKind kind);

} // namespace format
