#pragma once

#include <QString>

// A name as the text of HTML, SVG or a Graphviz HTML-like label, never as
// markup: control characters in the visible form of every report
// (escapeControlCharacters), then &, <, >, " and ' as character references,
// so that the result is safe both between tags and in a quoted attribute.
QString markupText(const QString& name);
