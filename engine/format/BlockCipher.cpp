/*
 * Scrambles and unscrambles buffers in place, 256 bytes at a time, by moving bytes to other
 * positions and XORing them with values from three tables. The four encrypt and decrypt functions
 * all end in mixChunks, which takes a and b from the key and asks a lambda for c and d; that
 * lambda is the only difference between data blocks and blob chunks.
 */
#include "BlockCipher.h"

#include "PasswordTables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace format {
namespace {

constexpr std::size_t kChunkSize = 256;

// Chunk i of a data block is mixed with c = i and d = the block's number;
// every chunk of the .MB file with c and d one above a and b.
enum class Direction { Scramble, Unscramble };

void mixChunks(std::span<std::uint8_t> bytes, std::uint32_t key, Direction direction, const auto& chunkParameters)
{
    // Only the low 16 bits of the key take part in the mixing: 0x1234 gives a = 0x34 and b = 0x12.
    const auto a = std::uint8_t(key & 0xFF);
    const auto b = std::uint8_t((key >> 8) & 0xFF);
    std::array<std::uint8_t, kChunkSize> copy{};
    // A tail shorter than a chunk is left as it is: of 600 bytes, two chunks are mixed and the
    // last 88 stay untouched.
    for (std::size_t chunk = 0; chunk + kChunkSize <= bytes.size(); chunk += kChunkSize) {
        const Chunk target(bytes.subspan(chunk).first<kChunkSize>());
        // Bytes change places within the chunk, so mixing straight in place would overwrite some
        // that are still to be read.
        std::copy(target.begin(), target.end(), copy.begin());
        const auto [c, d] = chunkParameters(chunk / kChunkSize, a, b);
        if (direction == Direction::Scramble)
            scrambleChunk(copy, target, a, b, c, d);
        else
            unscrambleChunk(copy, target, a, b, c, d);
    }
}

void mixDataBlock(std::span<std::uint8_t> block, std::uint32_t key, std::uint32_t blockNumber, Direction direction)
{
    mixChunks(block, key, direction, [blockNumber](std::size_t chunk, std::uint8_t, std::uint8_t) {
        // Both numbers keep only their low byte: chunk 3 of block 258 is mixed with c = 3 and d =
        // 2.
        return std::pair{std::uint8_t(chunk), std::uint8_t(blockNumber)};
    });
}

void mixBlobChunks(std::span<std::uint8_t> bytes, std::uint32_t key, Direction direction)
{
    mixChunks(bytes, key, direction, [](std::size_t, std::uint8_t a, std::uint8_t b) {
        return std::pair{std::uint8_t(a + 1), std::uint8_t(b + 1)};
    });
}

} // namespace

void scrambleChunk(std::span<const std::uint8_t, 256> source, Chunk target, std::uint8_t a, std::uint8_t b,
                   std::uint8_t c, std::uint8_t d)
{
    for (int x = 0; x < 256; ++x) {
        // The difference is an int and may be negative, so the cast is needed to keep the index
        // within the chunk: a table value of 5 with d = 7 gives y = 254.
        const std::uint8_t y = std::uint8_t(kPasswordTableC[x] - d);
        target[y] = source[x] ^ kPasswordTableA[std::uint8_t(x + a)] ^ kPasswordTableB[std::uint8_t(y + b)]
            ^ kPasswordTableC[std::uint8_t(y + c)];
    }
}

void unscrambleChunk(std::span<const std::uint8_t, 256> source, Chunk target, std::uint8_t a, std::uint8_t b,
                     std::uint8_t c, std::uint8_t d)
{
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t y = std::uint8_t(kPasswordTableC[x] - d);
        // The positions and the mask are those of scrambleChunk, with x and y trading places
        // between source and target; XORing with the same mask a second time cancels it. A change
        // to one function has to be made in the other.
        target[x] = source[y] ^ kPasswordTableA[std::uint8_t(x + a)] ^ kPasswordTableB[std::uint8_t(y + b)]
            ^ kPasswordTableC[std::uint8_t(y + c)];
    }
}

void decryptDataBlock(std::span<std::uint8_t> block, std::uint32_t key, std::uint32_t blockNumber)
{
    mixDataBlock(block, key, blockNumber, Direction::Unscramble);
}

void encryptDataBlock(std::span<std::uint8_t> block, std::uint32_t key, std::uint32_t blockNumber)
{
    mixDataBlock(block, key, blockNumber, Direction::Scramble);
}

void decryptBlobChunks(std::span<std::uint8_t> bytes, std::uint32_t key)
{
    mixBlobChunks(bytes, key, Direction::Unscramble);
}

void encryptBlobChunks(std::span<std::uint8_t> bytes, std::uint32_t key)
{
    mixBlobChunks(bytes, key, Direction::Scramble);
}

} // namespace format
