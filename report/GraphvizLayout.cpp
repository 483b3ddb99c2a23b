#include "GraphvizLayout.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <graphviz/gvplugin_textlayout.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace {

// What Graphviz says while it works on one source, kept rather than printed:
// its last error is the reason of a failure.
std::string& messages()
{
    static std::string said;
    return said;
}

int keepMessage(char* message)
{
    messages() += message;
    return 0;
}

std::string failure(const char* what)
{
    // Each message comes in pieces: its level, ": ", then the text.
    std::string_view said = messages();
    const std::size_t error = said.rfind("Error: ");
    if (error != std::string_view::npos)
        said.remove_prefix(error + 7);
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back())))
        said.remove_suffix(1);
    return std::string("the diagram cannot be ") + what + (said.empty() ? "" : ": " + std::string(said));
}

// How Graphviz's pango plugin measures text: the measure of every label it
// lays out. Nothing where the plugin is not where Graphviz keeps it.
gvtextlayout_engine_t* pangoTextLayout()
{
    static gvtextlayout_engine_t* const engine = []() -> gvtextlayout_engine_t* {
        void* plugin = dlopen(TESSARUNE_GRAPHVIZ_PANGO_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!plugin)
            return nullptr;
        const auto* library = static_cast<const gvplugin_library_t*>(dlsym(plugin, "gvplugin_pango_LTX_library"));
        for (const gvplugin_api_t* api = library ? library->apis : nullptr; api && api->types; ++api) {
            if (api->api != API_textlayout)
                continue;
            for (const gvplugin_installed_t* type = api->types; type->type; ++type) {
                if (std::strcmp(type->type, "textlayout") == 0)
                    return static_cast<gvtextlayout_engine_t*>(type->engine);
            }
        }
        return nullptr;
    }();
    return engine;
}

struct TextMeasure {
    pointf size;
    double yoffsetLayout;
    double yoffsetCenterline;
    boolean measured;
};

// Diagrams repeat their texts (key fields, rules and their fields), and
// pango takes tens of thousands of instructions to measure one: each text
// in each font is measured once.
boolean measureOnce(textspan_t* span, char** fontpath)
{
    static std::unordered_map<std::string, TextMeasure> measures;
    const textfont_t& font = *span->font;
    std::string key = font.name ? font.name : "";
    key += '\0';
    key.append(reinterpret_cast<const char*>(&font.size), sizeof font.size);
    key += char(font.flags);
    key += span->str;
    if (const auto known = measures.find(key); known != measures.end()) {
        const TextMeasure& measure = known->second;
        span->size = measure.size;
        span->yoffset_layout = measure.yoffsetLayout;
        span->yoffset_centerline = measure.yoffsetCenterline;
        span->layout = nullptr; // only drawing through pango itself needs it
        span->free_layout = nullptr;
        return measure.measured;
    }
    const boolean measured = pangoTextLayout()->textlayout(span, fontpath);
    measures.emplace(std::move(key),
                     TextMeasure{span->size, span->yoffset_layout, span->yoffset_centerline, measured});
    return measured;
}

gvtextlayout_engine_t measureOnceEngine = {measureOnce};
// Ahead of pango's own in Graphviz's choice.
gvplugin_installed_t measureOnceTypes[] = {{0, "textlayout", 100, &measureOnceEngine, nullptr},
                                           {0, nullptr, 0, nullptr, nullptr}};
gvplugin_api_t measureOnceApis[] = {{API_textlayout, measureOnceTypes}, {api_t(0), nullptr}};
char measureOncePackage[] = "tessarune";
gvplugin_library_t measureOnceLibrary = {measureOncePackage, measureOnceApis};
const lt_symlist_t kBuiltins[] = {{"gvplugin_tessarune_LTX_library", &measureOnceLibrary}, {nullptr, nullptr}};

GVC_t* newContext()
{
    // The other plugins are found as Graphviz finds them.
    return pangoTextLayout() ? gvContextPlugins(kBuiltins, 1) : gvContext();
}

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

bool sendRecord(int fd, std::uint32_t position, bool drawn, std::string_view body)
{
    char head[kRecordHead];
    const std::uint64_t length = body.size();
    std::memcpy(head, &position, sizeof position);
    head[sizeof position] = char(drawn);
    std::memcpy(head + sizeof position + 1, &length, sizeof length);
    return writeAll(fd, head, sizeof head) && writeAll(fd, body.data(), body.size());
}

// Lays one source out and sends its drawing or why there is none.
bool drawAndSend(GVC_t* context, const QByteArray& source, std::uint32_t position, int fd)
{
    messages().clear();
    const std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(source.constData()), agclose);
    if (!graph)
        return sendRecord(fd, position, false, failure("read"));
    if (gvLayout(context, graph.get(), "dot") != 0)
        return sendRecord(fd, position, false, failure("laid out"));
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context, graph.get(), "svg", &data, &length);
    gvFreeLayout(context, graph.get());
    const std::unique_ptr<char, void (*)(char*)> svg(data, gvFreeRenderData);
    if (rendered != 0 || !data)
        return sendRecord(fd, position, false, failure("drawn"));
    std::string_view drawing(data, length);
    drawing.remove_prefix(std::min(drawing.find("<svg"), drawing.size()));
    return sendRecord(fd, position, true, drawing);
}

// The life of a drawing process: nothing of it returns into the caller's code.
[[noreturn]] void drawInChild(int fd, const std::vector<QByteArray>& sources, const std::vector<std::uint32_t>& positions)
{
    int status = 0;
    try {
        GVC_t* context = newContext();
        agseterrf(keepMessage);
        for (const std::uint32_t position : positions) {
            const bool sent = context ? drawAndSend(context, sources[position], position, fd)
                                      : sendRecord(fd, position, false, "Graphviz cannot be started");
            if (!sent) {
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
    int fd = -1;
    std::string received;
    int status = 0;
};

// Stops and waits for the drawing processes still running when the drawings
// are given up.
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

void start(Drawer& drawer, const std::vector<QByteArray>& sources, const std::vector<std::uint32_t>& positions)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        failWithErrno("no pipe for Graphviz");
    drawer.pid = ::fork();
    if (drawer.pid == 0) {
        ::close(ends[0]);
        drawInChild(ends[1], sources, positions);
    }
    ::close(ends[1]);
    if (drawer.pid < 0) {
        ::close(ends[0]);
        failWithErrno("no process for Graphviz");
    }
    drawer.fd = ends[0];
}

// Reads what every drawing process sends until each has closed its end.
void receive(std::vector<Drawer>& drawers)
{
    std::vector<pollfd> open;
    char buffer[1 << 16];
    for (;;) {
        open.clear();
        for (const Drawer& drawer : drawers) {
            if (drawer.fd >= 0)
                open.push_back({drawer.fd, POLLIN, 0});
        }
        if (open.empty())
            return;
        if (::poll(open.data(), nfds_t(open.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno("Graphviz cannot be heard");
        }
        for (const pollfd& ready : open) {
            if (!ready.revents)
                continue;
            Drawer& drawer = *std::find_if(drawers.begin(), drawers.end(), [&](const Drawer& d) { return d.fd == ready.fd; });
            const ssize_t got = ::read(drawer.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(drawer.fd);
                drawer.fd = -1;
            } else {
                drawer.received.append(buffer, std::size_t(got));
            }
        }
    }
}

std::string stoppedReason(int status)
{
    if (WIFSIGNALED(status))
        return "Graphviz was stopped by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "Graphviz stopped with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

} // namespace

std::vector<QByteArray> svgDrawings(const std::vector<QByteArray>& sources, const std::function<void()>& meanwhile)
{
    // The largest sources first, each to the process with the least to lay out.
    std::vector<std::uint32_t> bySize(sources.size());
    std::iota(bySize.begin(), bySize.end(), std::uint32_t(0));
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sources[a].size() > sources[b].size(); });
    const std::size_t count = std::min<std::size_t>(sources.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::vector<std::uint32_t>> shares(count);
    std::vector<qsizetype> load(count, 0);
    for (const std::uint32_t position : bySize) {
        const std::size_t least = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
        shares[least].push_back(position);
        load[least] += sources[position].size();
    }

    Drawers running;
    running.drawers.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        start(running.drawers[i], sources, shares[i]);
    meanwhile();
    receive(running.drawers);
    for (Drawer& drawer : running.drawers) {
        while (::waitpid(drawer.pid, &drawer.status, 0) < 0 && errno == EINTR) {
        }
        drawer.pid = -1;
    }

    std::vector<std::optional<QByteArray>> drawings(sources.size());
    std::vector<std::string> reasons(sources.size());
    for (const Drawer& drawer : running.drawers) {
        std::string_view records = drawer.received;
        while (records.size() >= kRecordHead) {
            std::uint32_t position = 0;
            std::uint64_t length = 0;
            std::memcpy(&position, records.data(), sizeof position);
            const bool drawn = records[sizeof position];
            std::memcpy(&length, records.data() + sizeof position + 1, sizeof length);
            if (records.size() - kRecordHead < length || position >= sources.size())
                break;
            const std::string_view body = records.substr(kRecordHead, length);
            if (drawn)
                drawings[position] = QByteArray(body.data(), qsizetype(body.size()));
            else
                reasons[position] = body;
            records.remove_prefix(kRecordHead + length);
        }
    }
    std::vector<QByteArray> result;
    result.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (drawings[i]) {
            result.push_back(std::move(*drawings[i]));
            continue;
        }
        if (reasons[i].empty()) {
            const auto share = std::find_if(shares.begin(), shares.end(), [&](const std::vector<std::uint32_t>& s) {
                return std::find(s.begin(), s.end(), std::uint32_t(i)) != s.end();
            });
            throw std::runtime_error("the diagram cannot be laid out: "
                                     + stoppedReason(running.drawers[std::size_t(share - shares.begin())].status));
        }
        throw std::runtime_error(reasons[i]);
    }
    return result;
}
