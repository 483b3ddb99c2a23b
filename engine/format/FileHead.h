#pragma once

#include <QByteArray>
#include <cstdint>

namespace format {

// The header bytes of one file, and the file's length. Where the file goes
// on past its header the length may be given as any larger value: only a
// file that ends inside its header needs its exact length.
struct FileHead {
    QByteArray bytes;
    std::uint64_t size = 0;
};

} // namespace format
