#pragma once

#include <QByteArray>
#include <string>

// One process's use of Graphviz (its libgvc, in process): dot lays a source
// out and the drawing is written as SVG. Graphviz keeps its state in
// globals, so one drawing at a time, in one thread; svgDrawings
// (GraphvizLayout.h) runs it in processes of its own.
class GraphvizDrawing {
public:
    GraphvizDrawing();
    ~GraphvizDrawing();
    GraphvizDrawing(const GraphvizDrawing&) = delete;
    GraphvizDrawing& operator=(const GraphvizDrawing&) = delete;

    struct Outcome {
        bool drawn = false;
        std::string text; // the <svg> element (no XML prolog, no doctype), UTF-8; else why there is none
    };
    Outcome draw(const QByteArray& source);

private:
    struct GVC_s* context_;
};
