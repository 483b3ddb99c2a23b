#include "GraphvizLayout.h"

#include "GraphvizDrawing.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What a drawing process sends back for each source: its position, whether
// it was drawn, the length of what follows, then the drawing or the reason.
constexpr std::size_t kRecordHead = sizeof(std::uint32_t) + 1 + sizeof(std::uint64_t);

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool sendRecord(int fd, std::uint32_t position, const GraphvizDrawing::Outcome& outcome)
{
    char head[kRecordHead];
    const std::uint64_t length = outcome.text.size();
    std::memcpy(head, &position, sizeof position);
    head[sizeof position] = char(outcome.drawn);
    std::memcpy(head + sizeof position + 1, &length, sizeof length);
    return writeAll(fd, head, sizeof head) && writeAll(fd, outcome.text.data(), outcome.text.size());
}

// Every record received whole, by the position of its source.
void readRecords(std::string_view records, std::vector<std::optional<GraphvizDrawing::Outcome>>& outcomes)
{
    while (records.size() >= kRecordHead) {
        std::uint32_t position = 0;
        std::uint64_t length = 0;
        std::memcpy(&position, records.data(), sizeof position);
        const bool drawn = records[sizeof position];
        std::memcpy(&length, records.data() + sizeof position + 1, sizeof length);
        if (records.size() - kRecordHead < length || position >= outcomes.size())
            return;
        outcomes[position] = {drawn, std::string(records.substr(kRecordHead, length))};
        records.remove_prefix(kRecordHead + length);
    }
}

// The life of a drawing process: nothing of it returns into the caller's code.
[[noreturn]] void drawAndExit(int fd, const std::vector<QByteArray>& sources, const std::vector<std::uint32_t>& share)
{
    int status = 0;
    try {
        GraphvizDrawing graphviz;
        for (const std::uint32_t position : share) {
            if (!sendRecord(fd, position, graphviz.draw(sources[position]))) {
                status = 1;
                break;
            }
        }
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

struct Drawer {
    pid_t pid = -1;
    int fd = -1; // what it sends, until it closes its end
    std::string received;
    int status = 0;
};

// Every drawing process, and when the drawings are given up (an exception),
// stops and waits for those still running.
struct Drawers {
    std::vector<Drawer> drawers;
    ~Drawers()
    {
        for (Drawer& drawer : drawers) {
            if (drawer.fd >= 0)
                ::close(drawer.fd);
            if (drawer.pid > 0) {
                ::kill(drawer.pid, SIGKILL);
                while (::waitpid(drawer.pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }
        }
    }
};

[[noreturn]] void failWithErrno(const char* what)
{
    throw std::runtime_error(std::string("the diagram cannot be laid out: ") + what + ": " + std::strerror(errno));
}

void start(Drawer& drawer, const std::vector<QByteArray>& sources, const std::vector<std::uint32_t>& share)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        failWithErrno("no pipe to Graphviz");
    drawer.pid = ::fork();
    if (drawer.pid == 0) {
        ::close(ends[0]);
        drawAndExit(ends[1], sources, share);
    }
    ::close(ends[1]);
    if (drawer.pid < 0) {
        ::close(ends[0]);
        failWithErrno("no process for Graphviz");
    }
    drawer.fd = ends[0];
}

// Reads what every drawing process sends until each has closed its end, then
// waits for each to end.
void receive(std::vector<Drawer>& drawers)
{
    std::vector<pollfd> open;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        open.clear();
        for (const Drawer& drawer : drawers) {
            if (drawer.fd >= 0)
                open.push_back({drawer.fd, POLLIN, 0});
        }
        if (open.empty())
            break;
        if (::poll(open.data(), nfds_t(open.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno("Graphviz cannot be heard");
        }
        for (const pollfd& ready : open) {
            if (!ready.revents)
                continue;
            Drawer& drawer = *std::find_if(drawers.begin(), drawers.end(),
                                           [&](const Drawer& d) { return d.fd == ready.fd; });
            const ssize_t got = ::read(drawer.fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                drawer.received.append(buffer.data(), std::size_t(got));
            } else {
                ::close(drawer.fd);
                drawer.fd = -1;
            }
        }
    }
    for (Drawer& drawer : drawers) {
        while (::waitpid(drawer.pid, &drawer.status, 0) < 0 && errno == EINTR) {
        }
        drawer.pid = -1;
    }
}

std::string stoppedReason(int status)
{
    if (WIFSIGNALED(status))
        return "Graphviz was stopped by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status))
            + ")";
    return "Graphviz stopped with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

} // namespace

std::vector<QByteArray> svgDrawings(const std::vector<QByteArray>& sources, const std::function<void()>& meanwhile)
{
    // The largest group bounds the time: as many processes as it takes for
    // none to have more to lay out than it, within the cores; the largest
    // sources first, each to the process with the least to lay out.
    std::vector<std::uint32_t> bySize(sources.size());
    std::iota(bySize.begin(), bySize.end(), std::uint32_t(0));
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sources[a].size() > sources[b].size(); });
    qsizetype total = 0;
    for (const QByteArray& source : sources)
        total += source.size();
    const qsizetype largest = sources.empty() ? 1 : std::max<qsizetype>(1, sources[bySize.front()].size());
    const std::size_t count = std::min({sources.size(), std::size_t(std::max(1u, std::thread::hardware_concurrency())),
                                        std::size_t((total + largest - 1) / largest)});
    std::vector<std::vector<std::uint32_t>> shares(count);
    std::vector<qsizetype> load(count, 0);
    std::vector<std::size_t> drawerOf(sources.size());
    for (const std::uint32_t position : bySize) {
        const std::size_t least = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
        shares[least].push_back(position);
        load[least] += sources[position].size();
        drawerOf[position] = least;
    }

    Drawers running;
    running.drawers.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        start(running.drawers[i], sources, shares[i]);
    meanwhile();
    receive(running.drawers);

    std::vector<std::optional<GraphvizDrawing::Outcome>> outcomes(sources.size());
    for (const Drawer& drawer : running.drawers)
        readRecords(drawer.received, outcomes);
    std::vector<QByteArray> drawings;
    drawings.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // A source without its record is one its process stopped on.
        if (!outcomes[i])
            throw std::runtime_error("the diagram cannot be laid out: "
                                     + stoppedReason(running.drawers[drawerOf[i]].status));
        if (!outcomes[i]->drawn)
            throw std::runtime_error(outcomes[i]->text);
        drawings.push_back(QByteArray(outcomes[i]->text.data(), qsizetype(outcomes[i]->text.size())));
    }
    return drawings;
}
