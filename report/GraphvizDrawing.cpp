#include "GraphvizDrawing.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <graphviz/gvplugin_textlayout.h>
#include <memory>
#include <string_view>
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
    constexpr std::string_view kError = "Error: ";
    std::string_view said = messages();
    if (const std::size_t error = said.rfind(kError); error != std::string_view::npos)
        said.remove_prefix(error + kError.size());
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back())))
        said.remove_suffix(1);
    return std::string("the diagram cannot be ") + what + (said.empty() ? "" : ": " + std::string(said));
}

// How Graphviz's pango plugin measures text, as the plugin offers it to
// Graphviz; nothing where the plugin is not where Graphviz keeps it.
gvtextlayout_engine_t* pangoTextLayout()
{
    static gvtextlayout_engine_t* const engine = []() -> gvtextlayout_engine_t* {
        void* plugin = dlopen(TESSARUNE_GRAPHVIZ_PANGO_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        const auto* library = plugin
            ? static_cast<const gvplugin_library_t*>(dlsym(plugin, "gvplugin_pango_LTX_library"))
            : nullptr;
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
// in each font is measured once, with the same outcome as every time.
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
    measures.emplace(std::move(key), TextMeasure{span->size, span->yoffset_layout, span->yoffset_centerline, measured});
    return measured;
}

gvtextlayout_engine_t measureOnceEngine = {measureOnce};
// Of a higher quality than pango's own, so that Graphviz chooses it.
gvplugin_installed_t measureOnceTypes[] = {{0, "textlayout", 100, &measureOnceEngine, nullptr},
                                           {0, nullptr, 0, nullptr, nullptr}};
gvplugin_api_t measureOnceApis[] = {{API_textlayout, measureOnceTypes}, {api_t(0), nullptr}};
char measureOncePackage[] = "tessarune";
gvplugin_library_t measureOnceLibrary = {measureOncePackage, measureOnceApis};
const lt_symlist_t kBuiltins[] = {{"gvplugin_tessarune_LTX_library", &measureOnceLibrary}, {nullptr, nullptr}};

GVC_t* newContext()
{
    // Every other plugin is found as Graphviz finds it.
    return pangoTextLayout() ? gvContextPlugins(kBuiltins, 1) : gvContext();
}

} // namespace

GraphvizDrawing::GraphvizDrawing() : context_(newContext())
{
    agseterrf(keepMessage);
}

GraphvizDrawing::~GraphvizDrawing()
{
    if (context_)
        gvFreeContext(context_);
}

GraphvizDrawing::Outcome GraphvizDrawing::draw(const QByteArray& source)
{
    if (!context_)
        return {false, "Graphviz cannot be started"};
    messages().clear();
    // What follows a graph's end would stay in Graphviz's reader, the start of
    // the next source (a trailing newline: one line more in its messages).
    const QByteArray graphText = source.trimmed();
    const std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(graphText.constData()), agclose);
    if (!graph)
        return {false, failure("read")};
    if (gvLayout(context_, graph.get(), "dot") != 0)
        return {false, failure("laid out")};
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context_, graph.get(), "svg", &data, &length);
    gvFreeLayout(context_, graph.get());
    const std::unique_ptr<char, void (*)(char*)> svg(data, gvFreeRenderData);
    if (rendered != 0 || !data)
        return {false, failure("drawn")};
    std::string_view drawing(data, length);
    drawing.remove_prefix(std::min(drawing.find("<svg"), drawing.size()));
    return {true, std::string(drawing)};
}
