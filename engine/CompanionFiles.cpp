/*
 * Tells from a file's extension, in upper or lower case, which kind of companion file it is.
 */
#include "CompanionFiles.h"

namespace paradox {
namespace {

bool isAsciiHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

CompanionKind companionKind(const QString& extension)
{
    const QString upper = extension.toUpper();
    if (upper == QLatin1String("VAL"))
        return CompanionKind::ValidityChecks;
    if (upper == QLatin1String("PX"))
        return CompanionKind::PrimaryIndex;
    if (upper == QLatin1String("MB"))
        return CompanionKind::Blobs;
    // From here on characters are read by position up to the third, so the length must be settled
    // first.
    if (upper.size() != 3)
        return CompanionKind::None;
    if (upper.startsWith(QLatin1String("XG")) && isAsciiLetterOrDigit(upper.at(2)))
        return CompanionKind::NamedIndex;
    // G is no hexadecimal digit, so no extension fits both patterns: x0a ends here, xg0 above, and
    // x1g is None.
    if (upper.at(0) == QLatin1Char('X') && isAsciiHexDigit(upper.at(1)) && isAsciiHexDigit(upper.at(2)))
        return CompanionKind::SingleFieldIndex;
    return CompanionKind::None;
}

} // namespace paradox
