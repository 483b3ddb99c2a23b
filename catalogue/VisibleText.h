#pragma once

#include <QString>

// Characters that take no room of their own yet change how the text around
// them reads: controls (C0, DEL, C1), format characters (bidirectional
// overrides, embeddings and isolates, marks, zero-width spaces and joiners,
// the byte order mark, tags), the line and paragraph separators and lone
// surrogates (halves of a pair without the other half). A name
// holding one can pass for another name ("AB" U+200B "C.DB" for "ABC.DB") or
// reorder what is shown after it ("invoice" U+202E "gpj.exe.DB").
bool isInvisibleCharacter(char32_t c);

// The text with every invisible character spelled out: "\xHH" up to U+00FF,
// "\uHHHH" in the first plane, "\U00HHHHHH" beyond (upper-case hex digits).
// Other text, backslashes included, stays as it is.
QString visibleText(const QString& text);
