/*
 * Reads blob values through a buffer that holds one block from its start. A read first loads up to
 * 4 KiB, lets locateBlob find the value there, and reads again from the block's start only where
 * the value runs on. blockOffset_ tells which block the buffer holds and stays zero while a load
 * is under way, so a load that throws leaves no half-read block to be reused.
 */
#include "BlobFile.h"

#include "BlockCipher.h"

#include <algorithm>
#include <string>

namespace format {
namespace {

constexpr std::size_t kChunk = 256;

std::string outside(std::uint64_t end, std::uint64_t fileSize)
{
    return "the record points to byte " + std::to_string(end) + " of the blob file, which holds "
        + std::to_string(fileSize) + " bytes";
}

} // namespace

void BlobFile::readChunks(std::uint64_t offset, std::size_t count, QByteArray& bytes) const
{
    // Scrambled files are unscrambled a whole chunk at a time.
    const std::size_t wanted = key_ != 0 ? (count + kChunk - 1) / kChunk * kChunk : count;
    file_.readAt(offset, wanted, bytes);
    if (key_ != 0)
        decryptBlobChunks({reinterpret_cast<std::uint8_t*>(bytes.data()), std::size_t(bytes.size())}, key_);
    // Drops what was read only to complete the last chunk: 4100 bytes of a scrambled file are read
    // as 4352.
    bytes.truncate(qsizetype(std::min(count, std::size_t(bytes.size()))));
}

ByteView BlobFile::read(const BlobLocator& locator)
{
    const std::uint64_t fileSize = file_.size();
    if (locator.blockOffset == 0)
        throw FormatError("the record points to the blob file's header block");
    if (locator.blockOffset >= fileSize)
        throw OutsideBlobFile(outside(locator.blockOffset, fileSize));
    if (locator.blockOffset != blockOffset_) {
        blockOffset_ = 0; // until the block is read whole
        readChunks(locator.blockOffset,
                   std::size_t(std::min<std::uint64_t>(kBlobUnitSize, fileSize - locator.blockOffset)), block_);
        blockOffset_ = locator.blockOffset;
    }
    const BlobExtent extent = locateBlob(ByteView(block_), locator);
    const std::uint64_t end = locator.blockOffset + extent.offset + extent.length;
    // Tested before the second read, so a value that runs past the file's end is refused before
    // its bytes are asked for.
    if (end > fileSize)
        throw OutsideBlobFile(outside(end, fileSize));
    if (extent.offset + extent.length > std::size_t(block_.size())) {
        blockOffset_ = 0;
        readChunks(locator.blockOffset, extent.offset + extent.length, block_);
        blockOffset_ = locator.blockOffset;
    }
    return ByteView(block_).slice(extent.offset, extent.length, "blob");
}

} // namespace format
