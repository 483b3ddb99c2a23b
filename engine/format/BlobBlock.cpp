/*
 * Finds where a blob's value lies, working only on bytes already in memory. parseBlobLocator takes
 * the reference out of the record, and locateBlob checks it against the head of the block it
 * names, returning an extent measured from the block's start. The length is kept both in the
 * record and in the block, and the two must agree before an extent is returned. The extent of a
 * single-value block may reach past the bytes given, so the caller has to compare it with what it
 * has read.
 */
#include "BlobBlock.h"

#include <string>

namespace format {
namespace {

constexpr std::uint8_t kOwnBlockIndex = 0xFF;
constexpr std::size_t kGraphicPrefixSize = 8;
constexpr std::size_t kParagraph = 16;

[[noreturn]] void disagree(const std::string& what, std::uint32_t stored, std::uint32_t expected)
{
    throw FormatError(what + " gives a length of " + std::to_string(stored) + " bytes where the record gives "
                      + std::to_string(expected));
}

} // namespace

BlobLocator parseBlobLocator(const ByteView& field)
{
    // In a field under 10 bytes the subtraction wraps to a huge offset, which slice refuses with a
    // FormatError.
    const ByteView locator = field.slice(field.size() - 10, 10, "blob locator");
    const std::uint32_t offset = locator.u32(0, "blob offset");
    // The low byte of the offset word is the entry index: 0x00001203 means entry 3 of the block at
    // 0x1200.
    return {offset & 0xFFFFFF00u, std::uint8_t(offset & 0xFF), locator.u32(4, "blob length"),
            locator.u16(8, "blob modification")};
}

BlobExtent locateBlob(const ByteView& blockStart, const BlobLocator& locator)
{
    const std::uint8_t type = blockStart.u8(0, "blob block type");
    const std::size_t units = blockStart.u16(1, "blob block size");
    if (type == BlobBlockType::Single) {
        if (locator.index != kOwnBlockIndex)
            throw FormatError("the record points to entry " + std::to_string(locator.index)
                              + " of a block that holds a single value");
        const std::uint32_t length = blockStart.u32(3, "blob length");
        if (length != locator.length)
            disagree("the block", length, locator.length);
        // The head counts against the block's size, so a block of one unit holds at most 4096 - 9
        // = 4087 bytes of value.
        if (kSingleBlobHeadSize + std::size_t(length) > units * kBlobUnitSize)
            throw FormatError("the value of " + std::to_string(length) + " bytes runs past the end of its block");
        return {kSingleBlobHeadSize, length};
    }
    if (type == BlobBlockType::SubAllocated) {
        if (locator.index >= kSubAllocatedEntries)
            throw FormatError("the record points to entry " + std::to_string(locator.index)
                              + " of a block of 64 entries");
        const ByteView entry = blockStart.slice(kSubAllocatedHeadSize + locator.index * kSubAllocatedEntrySize,
                                                kSubAllocatedEntrySize, "blob entry");
        const std::size_t paragraphs = entry.u8(1, "blob paragraphs");
        const std::uint8_t lastParagraph = entry.u8(4, "blob last paragraph");
        if (paragraphs == 0)
            throw FormatError("entry " + std::to_string(locator.index) + " of its block is empty");
        // The last paragraph may be partly filled: 3 paragraphs with 5 bytes in the last make 2 *
        // 16 + 5 = 37 bytes.
        const auto length = std::uint32_t((paragraphs - 1) * kParagraph + lastParagraph);
        if (length != locator.length)
            disagree("entry " + std::to_string(locator.index) + " of its block", length, locator.length);
        // Paragraphs count from the block's start, not from the end of the entries: paragraph 21
        // lies at byte 336.
        const std::size_t offset = entry.u8(0, "blob paragraph") * kParagraph;
        if (offset + length > kBlobUnitSize)
            throw FormatError("entry " + std::to_string(locator.index) + " runs past the end of its block");
        return {offset, length};
    }
    throw FormatError("the record points to a block of type " + std::to_string(type) + ", which holds no values");
}

ByteView graphicImage(const ByteView& stored)
{
    // The size test comes first so that neither the read nor the subtraction can go past the end.
    // With 108 bytes stored, the word at offset 4 must be 100.
    if (stored.size() >= kGraphicPrefixSize && stored.u32(4, "graphic length") == stored.size() - kGraphicPrefixSize)
        return stored.slice(kGraphicPrefixSize, stored.size() - kGraphicPrefixSize, "graphic");
    return stored;
}

} // namespace format
