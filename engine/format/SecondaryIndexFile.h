#pragma once

#include "engine/Definitions.h"
#include "TableHeader.h"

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

// An index file that is a sound index but does not fit its table.
class IndexMismatch : public FormatError {
public:
    enum class Kind { OutOfStep, MissingField };
    IndexMismatch(Kind mismatch, const std::string& message) : FormatError(message), kind(mismatch) { }
    Kind kind;
};

// Decodes an index file that belongs to the table whose header is given.
// Gives nothing when the file is not a Paradox index file at all (another
// program's file that happens to share the name pattern); raises
// IndexMismatch when it does not fit the table, FormatError when it is
// damaged (or too short to say what it is).
std::optional<SecondaryIndex> decodeSecondaryIndex(const ByteView& bytes, std::uint64_t fileSize,
                                                   const TableHeader& table);

} // namespace format
