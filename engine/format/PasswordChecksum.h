#pragma once

#include <QByteArray>
#include <cstdint>

namespace format {

// The checksum a Paradox header stores for its password; 0 for an empty one.
std::uint32_t passwordChecksum(const QByteArray& password);

} // namespace format
