/*
 * Recognises other programs' files by comparing their first bytes with a table of signatures; the
 * first match gives the description.
 */
#include "ForeignFiles.h"

namespace {

struct Signature {
    QByteArray magic;
    const char* kind;
};

// Signatures holding zero bytes need their length spelled out, as QByteArray would otherwise stop
// at the first zero.
const Signature kSignatures[] = {
    {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), "an OLE compound file (such as a Windows thumbnail cache)"},
    {QByteArray("SQLite format 3\0", 16), "an SQLite database"},
    {QByteArray("\x00\x05\x16\x07", 4), "an AppleDouble file (macOS metadata)"},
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
