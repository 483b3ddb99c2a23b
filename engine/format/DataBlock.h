#pragma once

#include "ByteView.h"

#include <cstdint>

// The data blocks of a .DB file: each starts with a 6-byte head that links it
// into the chain of blocks in use and says how many records it holds; the
// records follow, side by side.
namespace format {

constexpr std::size_t kDataBlockHeadSize = 6;

struct DataBlockHead {
    std::uint16_t next = 0; // 0: the last block of the chain
    std::uint16_t previous = 0;
    std::uint32_t recordCount = 0;
};

// Parses the head of one whole block. Raises FormatError when the records it
// claims do not fit the block.
DataBlockHead parseDataBlockHead(const ByteView& block, std::uint16_t recordSize);

} // namespace format
