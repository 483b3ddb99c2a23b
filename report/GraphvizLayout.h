#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

// Lays out Graphviz sources (UTF-8) with dot through Debian's libgvc, in
// processes forked from this one, never in it: no program is looked up or
// started, the drawings are made on several cores at once (Graphviz keeps
// its state in globals, so threads cannot share it), and a source on which
// Graphviz itself breaks down fails the drawing rather than this program.
// Each drawing is an <svg> element (no XML prolog, no doctype), UTF-8, in
// the order of the sources; raises std::runtime_error with Graphviz's
// reason when one cannot be made. meanwhile runs here while they are made.
std::vector<QByteArray> svgDrawings(const std::vector<QByteArray>& sources, const std::function<void()>& meanwhile);
