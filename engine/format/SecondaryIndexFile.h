#pragma once

#include "TableHeader.h"

#include "engine/Definitions.h"

#include <optional>
#include <vector>

namespace format {

// What an .Xnn or .XGn file says about one secondary index of its table.
struct SecondaryIndex {
    QByteArray storedName; // empty for a single-field .Xnn index
    std::vector<int> keyPositions; // 1-based positions in the table, in key order
    TIndexOptions options;
    std::uint16_t creationSequence = 0; // the engine lists the newest index first
    std::uint8_t dataChangeCount = 0; // equals the table's while the index is in step
};

// Decodes an index file that belongs to the table whose header is given.
// Gives nothing when the file is not a Paradox index file at all (another
// program's file that happens to share the name pattern). Raises FormatError
// when it is damaged (or too short to say what it is), or, of the kind
// OutOfStep or MissingField, when it is a sound index that does not fit the
// table.
std::optional<SecondaryIndex> decodeSecondaryIndex(const ByteView& bytes, std::uint64_t fileSize,
                                                   const TableHeader& table);

} // namespace format
