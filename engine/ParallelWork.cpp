#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Below this, starting threads costs more than they save.
constexpr std::size_t kItemsWorthThreads = 64;
constexpr unsigned kMostThreads = 8;

} // namespace

void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto takeItems = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = count < kItemsWorthThreads ? 0 : std::min(cores, kMostThreads) - 1;
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back(takeItems);
    takeItems();
}
