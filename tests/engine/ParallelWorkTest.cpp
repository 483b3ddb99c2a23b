// Work spread over the cores: every item is done once, whoever does it, and
// a call made while the worker threads are busy still finishes.
#include "engine/ParallelWork.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Runs forEachOnAllCores over count items and says how often each was done.
std::vector<int> timesDone(std::size_t count, const std::function<void(std::size_t)>& alsoDo = {})
{
    std::vector<std::atomic<int>> done(count);
    forEachOnAllCores(count, [&](std::size_t i) {
        ++done[i];
        if (alsoDo)
            alsoDo(i);
    });
    return {done.begin(), done.end()};
}

} // namespace

TEST(ParallelWork, EveryItemIsDoneOnce)
{
    for (const std::size_t count : {0u, 1u, 10u, 64u, 1000u, 5000u})
        EXPECT_EQ(timesDone(count), std::vector<int>(count, 1)) << count << " items";
}

TEST(ParallelWork, WorkStartedFromWorkOrFromOtherThreadsFinishes)
{
    std::vector<std::vector<int>> inner(3);
    const std::vector<int> outer = timesDone(300, [&](std::size_t i) {
        if (i < inner.size())
            inner[i] = timesDone(500);
    });
    EXPECT_EQ(outer, std::vector<int>(300, 1));
    for (const std::vector<int>& done : inner)
        EXPECT_EQ(done, std::vector<int>(500, 1));

    std::vector<std::vector<int>> side(4);
    std::vector<std::thread> threads;
    for (std::vector<int>& done : side)
        threads.emplace_back([&done] { done = timesDone(2000); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<int>& done : side)
        EXPECT_EQ(done, std::vector<int>(2000, 1));
}
