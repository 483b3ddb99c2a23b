#pragma once

#include <QByteArrayView>
#include <QString>

namespace folder {

// A file name or path as the system gives it, in bytes, made text: UTF-8 as
// far as it goes, and each byte that is no part of a UTF-8 character spelled
// "\xHH" (upper-case hex digits). Two names whose bytes differ stay two
// texts, and the bytes that did not decode can be read off the text:
// "caf\xE8.DB" and "caf\xE9.DB" (Latin-1 names) are two tables, not one
// "caf\uFFFD.DB".
QString fileNameText(QByteArrayView nativeName);

} // namespace folder
