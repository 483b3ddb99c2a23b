#pragma once

#include <cstdint>

// The reference for the reader's speed: opens, reads the first 4 KiB of and
// closes every file of a folder, the plainest way the system allows. Gives
// the bytes read.
std::uint64_t readFirst4KiBOfEveryFile(const char* folder);
