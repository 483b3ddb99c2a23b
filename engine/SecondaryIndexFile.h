#pragma once

#include "Definitions.h"
#include "TableHeader.h"

#include <optional>
#include <vector>

namespace paradox {

// What an .Xnn or .XGn file says about one secondary index of its table.
struct SecondaryIndex {
    QByteArray storedName; // empty for a single-field .Xnn index
    std::vector<int> keyPositions; // 1-based positions in the table, in key order
    TIndexOptions options;
    std::uint16_t creationSequence = 0; // the engine lists the newest index first
};

// Decodes an index file that belongs to the table whose header is given.
// Gives nothing when the file is not a Paradox index file at all (another
// program's file that happens to share the name pattern); raises FormatError
// when it is one, or too short to say, but is damaged or out of step with the
// table.
std::optional<SecondaryIndex> decodeSecondaryIndex(const ByteView& bytes, std::uint64_t fileSize,
                                                   const TableHeader& table);

} // namespace paradox
