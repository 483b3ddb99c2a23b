#include "FileNameText.h"

namespace folder {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character that starts at the text's
// first byte, as Unicode defines well-formed (no overlong forms, no
// surrogates, nothing beyond U+10FFFF); 0 where none starts there.
qsizetype utf8CharacterLength(QByteArrayView text)
{
    const uchar lead = uchar(text[0]);
    qsizetype length = 0;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || uchar(text[1]) < low || uchar(text[1]) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(uchar(text[i])))
            return 0;
    }
    return length;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A backslash that begins what reads as the spelling of a byte ("\xE8"): it
// is spelled itself, so that no name can pass for a spelled one.
bool readsAsSpelling(QByteArrayView text)
{
    return text.size() >= 4 && text[0] == '\\' && text[1] == 'x' && isHexDigit(text[2]) && isHexDigit(text[3]);
}

} // namespace

QString fileNameText(QByteArrayView nativeName)
{
    QString text;
    qsizetype decodedFrom = 0; // the start of the bytes not yet taken into text
    qsizetype at = 0;
    while (at < nativeName.size()) {
        const qsizetype length = readsAsSpelling(nativeName.sliced(at)) ? 0
                                                                        : utf8CharacterLength(nativeName.sliced(at));
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(nativeName.sliced(decodedFrom, at - decodedFrom));
        const uchar byte = uchar(nativeName[at]);
        text += QLatin1String("\\x");
        text += QLatin1Char(kHexDigits[byte >> 4]);
        text += QLatin1Char(kHexDigits[byte & 0xF]);
        decodedFrom = ++at;
    }
    if (decodedFrom == 0)
        return QString::fromUtf8(nativeName);
    text += QString::fromUtf8(nativeName.sliced(decodedFrom));
    return text;
}

} // namespace folder
