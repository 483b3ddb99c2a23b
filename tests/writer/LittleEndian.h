/*
 * Patches 16- and 32-bit values, low byte first, into a byte array that the caller has already
 * sized to hold them.
 */
#pragma once

#include <QByteArray>
#include <cstdint>

namespace fixture {

inline void put16(QByteArray& bytes, qsizetype offset, std::uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

inline void put32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace fixture
