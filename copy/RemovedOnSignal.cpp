#include "RemovedOnSignal.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// The handlers may read only what a lock-free atomic hands them: the path
// is written in full before it is published, and withdrawn before it is
// written again.
std::array<char, PATH_MAX> removedPath;
std::atomic<const char*> published{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void removeAndEnd(int signal)
{
    if (const char* path = published.load())
        ::unlink(path);
    // SA_RESETHAND gave the signal its default action back; raised now, it is
    // held until the handler returns and then ends the program with it.
    ::raise(signal);
}

sigset_t endingSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals)
        sigaddset(&ending, signal);
    return ending;
}

} // namespace

void installSignalRemoval()
{
    for (const int signal : kEndingSignals) {
        struct sigaction before { };
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

void removeOnSignal(const QByteArray& nativePath)
{
    published.store(nullptr);
    if (std::size_t(nativePath.size()) >= removedPath.size())
        return;
    std::memcpy(removedPath.data(), nativePath.constData(), std::size_t(nativePath.size()) + 1);
    published.store(removedPath.data());
}

void keepOnSignal()
{
    published.store(nullptr);
}

SignalsHeld::SignalsHeld()
{
    const sigset_t ending = endingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

SignalsHeld::~SignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}
