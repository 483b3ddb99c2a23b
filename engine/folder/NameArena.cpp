#include "NameArena.h"

#include <algorithm>

namespace folder {

namespace {

// A name longer than this gets a block of its own.
constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

QByteArrayView NameArena::keep(QByteArrayView bytes)
{
    const std::size_t size = std::size_t(bytes.size()) + 1;
    if (blocks_.empty() || used_ + size > kBlockSize) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(size, kBlockSize)));
        used_ = 0;
    }
    char* const kept = blocks_.back().get() + used_;
    std::copy(bytes.begin(), bytes.end(), kept);
    kept[bytes.size()] = '\0';
    used_ += size;
    return {kept, bytes.size()};
}

} // namespace folder
