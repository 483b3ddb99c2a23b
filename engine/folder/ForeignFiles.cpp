#include "ForeignFiles.h"

namespace folder {

namespace {

struct Signature {
    QByteArray magic;
    const char* kind;
};

const Signature kSignatures[] = {
    {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), "an OLE compound file (such as a Windows thumbnail cache)"},
    {QByteArray("SQLite format 3\0", 16), "an SQLite database"},
    // The magic alone also reads as a Paradox header (1280-byte records, a
    // 1814-byte header, keyed): the version word must agree too.
    {QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00", 8), "an AppleDouble file (macOS metadata)"},
    {QByteArray("\x00\x05\x16\x07\x00\x01\x00\x00", 8), "an AppleDouble file (macOS metadata)"},
    {QByteArray("\x00\x05\x16\x00", 4), "an AppleSingle file (macOS metadata)"},
    {QByteArray("gimp xcf "), "a GIMP image"},
};

} // namespace

std::optional<QString> foreignFileKind(const QByteArray& firstBytes)
{
    for (const Signature& signature : kSignatures) {
        if (firstBytes.startsWith(signature.magic))
            return QString::fromLatin1(signature.kind);
    }
    return std::nullopt;
}

} // namespace folder
