/*
 * Tells from a file's extension what it is to the table beside it. companionKind brings the
 * extension to upper case, in a stack buffer when it is ASCII, and companionKindOfUpper tries the
 * fixed extensions first and then the three-character index patterns.
 */
#include "FileNames.h"

#include "AsciiText.h"

namespace {

bool isAsciiHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

CompanionKind companionKindOfUpper(QStringView upper)
{
    if (upper == QLatin1String("VAL"))
        return CompanionKind::ValidityChecks;
    if (upper == QLatin1String("PX"))
        return CompanionKind::PrimaryIndex;
    if (upper == QLatin1String("MB"))
        return CompanionKind::Blobs;
    // The patterns below read the characters at 1 and 2, so any other length, the empty extension
    // included, must leave here.
    if (upper.size() != 3)
        return CompanionKind::None;
    // G is no hexadecimal digit, so the two patterns cannot both match: "XG0" is a named index,
    // "X0F" a single-field one.
    if (upper.startsWith(QLatin1String("XG")) && isAsciiLetterOrDigit(upper.at(2)))
        return CompanionKind::NamedIndex;
    if (upper.at(0) == QLatin1Char('X') && isAsciiHexDigit(upper.at(1)) && isAsciiHexDigit(upper.at(2)))
        return CompanionKind::SingleFieldIndex;
    return CompanionKind::None;
}

} // namespace

CompanionKind companionKind(QStringView extension)
{
    // Extensions are nearly always ASCII, upper-cased here without a copy;
    // any other goes through the full upper-casing, which may turn some
    // letters into ASCII ones.
    if (!isAscii(extension))
        return companionKindOfUpper(extension.toString().toUpper());
    constexpr qsizetype kLongest = 3;
    // Also keeps the loop below within the buffer.
    if (extension.size() > kLongest)
        return CompanionKind::None;
    QChar upper[kLongest];
    for (qsizetype i = 0; i < extension.size(); ++i)
        upper[i] = QChar(asciiUpper(extension[i].unicode()));
    return companionKindOfUpper(QStringView(upper, extension.size()));
}
