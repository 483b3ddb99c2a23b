#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <memory>
#include <vector>

namespace folder {

// Keeps many short byte strings (a directory's names) side by side in large
// blocks, each followed by a NUL byte, where they stay put for the arena's
// life. A heap block per name costs more memory and page faults, which are
// dear: 12 % more of them in a dump of 10,000 tables (bench/README.md).
class NameArena {
public:
    NameArena() = default;
    NameArena(const NameArena&) = delete;
    NameArena& operator=(const NameArena&) = delete;

    // A copy of bytes, which stays where it is while the arena lasts.
    QByteArrayView keep(QByteArrayView bytes);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0; // of the last block
};

} // namespace folder
