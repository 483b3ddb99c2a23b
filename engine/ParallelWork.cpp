#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Below this, waking the workers costs more than they save.
constexpr std::size_t kItemsWorthWorkers = 64;
constexpr unsigned kMostThreads = 8;

// Threads that stay for the life of the program, so that what a thread
// keeps for itself (collators, code-page decoders) is made once, not once
// per piece of work. One piece of work at a time: a caller that finds them
// busy (another thread, or a worker itself) does its work alone.
// QtConcurrent::blockingMap on a pool of as many threads does the same, but
// the reading of a large database took 11 % longer with it (bench/README.md).
class WorkerThreads {
public:
    static WorkerThreads& instance()
    {
        static WorkerThreads threads;
        return threads;
    }

    // Runs job on every worker and on the calling thread, and returns once
    // all have returned; false, having run nothing, when the workers are busy
    // or there are none.
    bool runEverywhere(const std::function<void()>& job)
    {
        if (threads_.empty())
            return false;
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true))
            return false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            running_ = unsigned(threads_.size());
            ++round_;
        }
        wake_.notify_all();
        job();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return running_ == 0; });
            job_ = nullptr;
        }
        busy_ = false;
        return true;
    }

private:
    WorkerThreads()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned count = std::min(cores, kMostThreads) - 1;
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { serve(); });
    }

    ~WorkerThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    void serve()
    {
        std::uint64_t roundsDone = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != roundsDone; });
            if (stopping_)
                return;
            roundsDone = round_;
            const std::function<void()>& job = *job_;
            lock.unlock();
            job();
            lock.lock();
            if (--running_ == 0)
                done_.notify_one();
        }
    }

    std::atomic<bool> busy_{false}; // set by the caller whose work the workers do
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t round_ = 0;
    unsigned running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const std::function<void()> takeItems = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    if (count < kItemsWorthWorkers || !WorkerThreads::instance().runEverywhere(takeItems))
        takeItems();
}
