#pragma once

#include <QString>

// A name as every report and message prints it: each invisible character
// (catalogue/VisibleText.h) in a visible form, since printed raw it could
// start a line of its own, reach the terminal as a control sequence, or make
// a name look like another; and the backslash that starts an escape doubled: \n, \r, \t
// and \\; \xHH up to U+00FF; \uHHHH beyond, \UHHHHHHHH beyond U+FFFF.
QString escapeControlCharacters(const QString& name);

// A name as a part of a line whose parts are separated by ": " and " -> "
// (the text of --check and --diff): escaped as above, and the colon of ": "
// and the ">" of "->" written \x3a and \x3e, so that no name can forge a
// part of its own.
QString escapeLinePart(const QString& text);
