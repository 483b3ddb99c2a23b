#pragma once

#include <cstdint>
#include <span>

// The scrambling of a password-protected table's data: every 256-byte chunk
// of a .DB data block or of its .MB file is mixed with three fixed tables
// and the table's stored key (docs/record-layout.md describes it).
namespace format {

// The mixing step on one 256-byte chunk, and its inverse. The password
// checksum uses the forward step too.
using Chunk = std::span<std::uint8_t, 256>;
void scrambleChunk(std::span<const std::uint8_t, 256> source, Chunk target, std::uint8_t a, std::uint8_t b,
                   std::uint8_t c, std::uint8_t d);
void unscrambleChunk(std::span<const std::uint8_t, 256> source, Chunk target, std::uint8_t a, std::uint8_t b,
                     std::uint8_t c, std::uint8_t d);

// A whole data block of the .DB file, in place; blockNumber counts from 1.
// The block's size is a multiple of 256.
void decryptDataBlock(std::span<std::uint8_t> block, std::uint32_t key, std::uint32_t blockNumber);
void encryptDataBlock(std::span<std::uint8_t> block, std::uint32_t key, std::uint32_t blockNumber);

// Bytes of the .MB file that start at a multiple of 256 and run for whole
// chunks, in place: its chunks are scrambled alike wherever they lie.
void decryptBlobChunks(std::span<std::uint8_t> bytes, std::uint32_t key);
void encryptBlobChunks(std::span<std::uint8_t> bytes, std::uint32_t key);

} // namespace format
