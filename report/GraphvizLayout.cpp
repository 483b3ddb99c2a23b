#include "GraphvizLayout.h"

#include <graphviz/gvc.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Graphviz's messages reach the user through the exception of a failure
// (aglasterr keeps the last); none is printed on its own.
int printNothing(char*)
{
    return 0;
}

[[noreturn]] void fail(const char* what)
{
    const char* reason = aglasterr();
    throw std::runtime_error(std::string("the diagram cannot be ") + what + (reason ? ": " + std::string(reason) : std::string()));
}

} // namespace

GraphvizLayout::GraphvizLayout() : context_(gvContext())
{
    if (!context_)
        throw std::runtime_error("Graphviz cannot be started");
    agseterrf(printNothing);
}

GraphvizLayout::~GraphvizLayout()
{
    gvFreeContext(context_);
}

QByteArray GraphvizLayout::svg(const QString& dot)
{
    const QByteArray source = dot.toUtf8();
    const std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> graph(agmemread(source.constData()), agclose);
    if (!graph)
        fail("read");
    if (gvLayout(context_, graph.get(), "dot") != 0)
        fail("laid out");
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context_, graph.get(), "svg", &data, &length);
    gvFreeLayout(context_, graph.get());
    if (rendered != 0 || !data) {
        gvFreeRenderData(data);
        fail("drawn");
    }
    QByteArray svg(data, qsizetype(length));
    gvFreeRenderData(data);
    const qsizetype start = svg.indexOf("<svg");
    return start < 0 ? svg : svg.mid(start);
}
