#pragma once

#include <QString>
#include <cstdint>

// The physical field types of a Paradox table, by the code its header
// stores for each field.
namespace FieldCode {
constexpr std::uint8_t Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Money = 0x05, Number = 0x06,
                       Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
                       Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18;
}

// A field's physical type, as its header stores it.
struct PhysicalField {
    std::uint8_t type = 0;
    std::uint8_t size = 0;
};

// Memo, formatted memo, binary, OLE and graphic fields: the record keeps the
// start of the value, the .MB file the rest.
constexpr bool isBlobType(std::uint8_t type)
{
    return type == FieldCode::Memo || type == FieldCode::Blob || type == FieldCode::FmtMemo || type == FieldCode::Ole
        || type == FieldCode::Graphic;
}

// The letter by which Paradox names a physical field type ("A", "N", "$",
// "@", "+", "#", ...); "?" for a code it does not know.
QString paradoxTypeLetter(std::uint8_t type);
