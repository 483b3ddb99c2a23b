#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Runs work(i) for every i below count, spread over the machine's cores (the
// calling thread takes its share) where there is enough of it to be worth
// threads, else on the calling thread alone. work must not throw, and calls
// for different i must touch nothing in common that is not thread-safe.
// Returns when every call has returned.
void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work);

// Empties items, each destroyed on one of the machine's cores: items made of
// many small blocks each (tables, their plans) take one thread about as long
// to free as to make.
template <typename T>
void clearOnAllCores(std::vector<T>& items)
{
    forEachOnAllCores(items.size(), [&](std::size_t i) { items[i] = T(); });
    items.clear();
}
