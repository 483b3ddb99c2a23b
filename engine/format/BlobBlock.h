#pragma once

#include "ByteView.h"

#include <cstdint>

// Where a blob field's value lies. The record keeps a leader (the first bytes
// of the value) and a 10-byte locator; a value no longer than the leader is
// kept there whole, a longer one in the .MB file, either alone in a block of
// its own or as one of up to 64 small values of a sub-allocated block.
namespace format {

// .MB files are laid out in 4 KiB units; a block takes one or more.
constexpr std::size_t kBlobUnitSize = 4096;

struct BlobLocator {
    std::uint32_t blockOffset = 0; // of the .MB block, a multiple of 256
    std::uint8_t index = 0; // the entry of a sub-allocated block; 0xFF for a block of its own
    std::uint32_t length = 0; // of the stored value
    std::uint16_t modification = 0;
};

// The locator in the last 10 bytes of a blob field's record bytes.
BlobLocator parseBlobLocator(const ByteView& field);

namespace BlobBlockType {
constexpr std::uint8_t Header = 0, Single = 2, SubAllocated = 3, Free = 4;
}

// A value's place inside its .MB block: from the block's start.
struct BlobExtent {
    std::size_t offset = 0;
    std::uint32_t length = 0;
};

// The head of a block that holds one value: type, size in units, length and
// modification number; the value follows.
constexpr std::size_t kSingleBlobHeadSize = 9;
// A sub-allocated block: a 12-byte head, then 64 entries of 5 bytes.
constexpr std::size_t kSubAllocatedHeadSize = 12;
constexpr std::size_t kSubAllocatedEntrySize = 5;
constexpr std::size_t kSubAllocatedEntries = 64;

// Finds the value in the first bytes of its block (at least the block's head
// and, in a sub-allocated block, its table of entries). Raises FormatError
// where the block is not of a kind that holds values, or disagrees with the
// locator.
BlobExtent locateBlob(const ByteView& blockStart, const BlobLocator& locator);

// Graphics are stored behind 8 bytes of their own: a word, then the image's
// length. The image, where the stored value starts so; else the whole value.
ByteView graphicImage(const ByteView& stored);

} // namespace format
