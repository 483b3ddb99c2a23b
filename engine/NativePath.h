#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

// To the system a path is bytes; to Qt it is text. A path that is not UTF-8
// is shown with its stray bytes spelled "\xHH" (FileNameText.h), and that
// text no longer encodes to the bytes it came from: it would name another file. A
// path that comes in as bytes (a command-line argument, a directory in the
// settings file) is therefore remembered here with its bytes, for the whole
// run: its decoded form serves captions and messages, and opening it uses the
// bytes again. Of two paths that decode alike, the later one is remembered.

// The decoded form of the path; where it cannot be encoded back, the bytes
// are remembered for it.
QString pathFromNative(const QByteArray& nativePath);

// The bytes that open the path: those it was decoded from where they were
// remembered, else its ordinary encoding.
QByteArray nativePathOf(const QString& path);

// The path for std::filesystem, made of the bytes that open it.
std::filesystem::path fileSystemPathOf(const QString& path);

// Where the chain of symbolic links from the path ends: the first name that
// is no link, whether or not anything lies there, after as many links at the
// most as the system follows before it gives up (Linux's MAXSYMLINKS).
std::filesystem::path linkEnd(std::filesystem::path at);
