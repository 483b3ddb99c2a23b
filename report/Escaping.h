#pragma once

#include <QString>

// A name as every report prints it: control characters (and the backslash
// that starts an escape) in a visible form, so that a name can never start a
// line of its own or reach the terminal as a control sequence:
// \n, \r, \t and \\; \xHH for the other C0 controls, DEL and the C1
// controls; \u2028 and \u2029 for the Unicode line and paragraph separators.
QString escapeControlCharacters(const QString& name);
