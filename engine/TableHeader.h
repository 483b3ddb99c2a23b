#pragma once

#include "ByteView.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace paradox {

// Paradox physical field type codes.
namespace FieldCode {
constexpr std::uint8_t Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Money = 0x05,
                       Number = 0x06, Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E,
                       Ole = 0x0F, Graphic = 0x10, Time = 0x14, Timestamp = 0x15, AutoInc = 0x16,
                       Bcd = 0x17, Bytes = 0x18;
}

// File type byte at offset 4.
namespace FileType {
constexpr std::uint8_t KeyedTable = 0, PrimaryIndex = 1, UnkeyedTable = 2, SecondaryIndex = 3,
                       MaintainedSecondaryIndex = 5, NamedIndex = 6, MaintainedNamedIndex = 8;
}

enum class HeaderKind { Table, SecondaryIndex };

struct FieldInfo {
    std::uint8_t type = 0;
    std::uint8_t size = 0;
    QByteArray name;
};

// The decoded header of a .DB, .Xnn or .XGn file.
struct TableHeader {
    std::uint16_t recordSize = 0;
    std::uint16_t headerSize = 0;
    std::uint8_t fileType = 0;
    std::uint8_t version = 0;
    int primaryKeyFields = 0;
    std::uint32_t passwordKey = 0;
    std::uint16_t codePage = 0; // 0 where the header stores none
    QByteArray driverName;
    std::uint16_t creationSequence = 0; // 0x12: grows as the table's family of files is created
    std::uint8_t dataChangeCount = 0;
    std::uint8_t firstKeyField = 0; // index files: position of the first key field
    std::uint8_t indexOptionBits = 0; // index files: byte 0x55
    std::vector<FieldInfo> fields;
    std::vector<std::uint16_t> fieldNumbers; // from level 4 on
    QByteArray indexName; // named (XG) index files only
};

// Parses a header from its first bytes; fileSize is the whole file's length.
// Raises FormatError on anything that does not hold together.
TableHeader parseHeader(const ByteView& bytes, std::uint64_t fileSize, HeaderKind kind);

// Bytes a field of this type takes in a record.
int recordBytes(std::uint8_t type, std::uint8_t size);

bool isBlobType(std::uint8_t type);

} // namespace paradox
