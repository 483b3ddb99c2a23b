#pragma once

#include <QByteArray>
#include <QString>

// Lays out Graphviz source with dot in this process, through Debian's libgvc:
// no program is looked up or started, and one context serves every graph.
class GraphvizLayout {
public:
    GraphvizLayout();
    ~GraphvizLayout();
    GraphvizLayout(const GraphvizLayout&) = delete;
    GraphvizLayout& operator=(const GraphvizLayout&) = delete;

    // The drawing as an <svg> element (no XML prolog, no doctype), UTF-8;
    // raises std::runtime_error with Graphviz's reason when it fails.
    QByteArray svg(const QString& dot);

private:
    struct GVC_s* context_;
};
