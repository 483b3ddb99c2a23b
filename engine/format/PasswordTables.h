/*
 * Declares three byte tables with one entry for each possible byte index.
 */
#pragma once

#include <array>
#include <cstdint>

namespace format {

extern const std::array<std::uint8_t, 256> kPasswordTableA;
extern const std::array<std::uint8_t, 256> kPasswordTableB;
extern const std::array<std::uint8_t, 256> kPasswordTableC;

} // namespace format
