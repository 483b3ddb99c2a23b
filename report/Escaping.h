#pragma once

#include <QString>

// Whether a character is printed escaped: the C0 controls, DEL, the C1
// controls, the Unicode line and paragraph separators, the invisible format
// characters (Unicode category Cf: bidirectional controls such as U+202E,
// zero-width characters, the byte order mark, ...) and lone surrogates.
// Printed raw, any of them could start a line of its own, reach the terminal
// as a control sequence, or make a name look like another.
bool isEscapedCharacter(char32_t character);

// A name as every report and message prints it: each escaped character in a
// visible form, and the backslash that starts an escape doubled: \n, \r, \t
// and \\; \xHH up to U+00FF; \uHHHH beyond, \UHHHHHHHH beyond U+FFFF.
QString escapeControlCharacters(const QString& name);

// A name as a part of a line whose parts are separated by ": " and " -> "
// (the text of --check and --diff): escaped as above, and the colon of ": "
// and the ">" of "->" written \x3a and \x3e, so that no name can forge a
// part of its own.
QString escapeLinePart(const QString& text);
