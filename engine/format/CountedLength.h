#pragma once

#include "engine/Table.h"

#include <cstdint>

// How long the table file must be by its header's counts: the header and
// every block it counts in the file. A file of another length was cut short
// or grew past its blocks.
inline std::uint64_t countedLength(const TableProperties& header)
{
    return std::uint64_t(header.headerSize) + std::uint64_t(header.fileBlocks) * std::uint64_t(header.blockSize);
}
