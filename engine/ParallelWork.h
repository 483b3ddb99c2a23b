#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i below count, spread over the machine's cores (the
// calling thread takes its share) where there is enough of it to be worth
// threads, else on the calling thread alone. work must not throw, and calls
// for different i must touch nothing in common that is not thread-safe.
// Returns when every call has returned.
void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work);
