#pragma once

#include <QByteArrayView>
#include <QString>

namespace folder {

// A file name or path as the system gives it, in bytes, made text: UTF-8 as
// far as it goes, and each byte that is no part of a UTF-8 character spelled
// "\xHH" (upper-case hex digits), and so is a backslash that would read as
// the start of such a spelling ("\x5C"). Two names whose bytes differ stay
// two texts, and every byte can be read off the text: "caf\xE8.DB" and
// "caf\xE9.DB" (Latin-1 names) are two tables, not one "caf\uFFFD.DB", and a
// name that holds those very characters is spelled "caf\x5CxE8.DB", so that
// it cannot pass for either.
QString fileNameText(QByteArrayView nativeName);

} // namespace folder
