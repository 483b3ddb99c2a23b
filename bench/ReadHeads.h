#pragma once

#include <cstdint>

// The reference for the reader's speed: opens, reads the first 4 KiB of and
// closes every file of a folder that a definitions reader needs (tables,
// validity files, secondary indexes; not primary indexes, blobs or the
// secondary indexes' data halves), the plainest way the system allows.
// Gives the bytes read.
std::uint64_t readFirst4KiBOfDefinitionFiles(const char* folder);
