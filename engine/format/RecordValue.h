#pragma once

#include "ByteView.h"
#include "NameDecoder.h"

#include "engine/FieldValue.h"

namespace format {

// Whether a value's record bytes are blank: all zeros, in every type.
bool isBlankValue(const ByteView& bytes);

// Decodes one value in record encoding (big-endian, sign bit flipped; all
// zeros is blank) for a field of the given physical type and size byte.
// Text is decoded from the table's code page. Raises FormatError when fewer
// bytes than the field's record size are given; bytes that form no value of
// the field's kind come back undecoded.
FieldValue decodeRecordValue(const ByteView& bytes, std::uint8_t type, std::uint8_t size, const NameDecoder& decoder);

} // namespace format
