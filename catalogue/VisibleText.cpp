/*
 * Spells out invisible characters as escapes so that a name shows what it holds. visibleText walks
 * the text by code point, asks isInvisibleCharacter about each and appends either an escape or the
 * original characters.
 */
#include "VisibleText.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscape(QString& out, char32_t c)
{
    int digits = 2;
    if (c <= 0xFF) {
        out += QLatin1String("\\x");
    } else if (c <= 0xFFFF) {
        out += QLatin1String("\\u");
        digits = 4;
    } else {
        out += QLatin1String("\\U");
        digits = 8;
    }
    // Highest digit first: U+200B has four digits, so shifts of 12, 8, 4 and 0 give 2, 0, 0, B.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += QLatin1Char(kHexDigits[(c >> shift) & 0xF]);
}

} // namespace

bool isInvisibleCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate: return true;
    default: return false;
    }
}

QString visibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        // A surrogate without its partner keeps its own value, whose category then gets it
        // escaped.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            length = 2;
        }
        if (isInvisibleCharacter(c))
            appendEscape(out, c);
        else
            out += QStringView(text).sliced(i, length);
        // The loop itself advances by one, so a pair needs one step more.
        i += length - 1;
    }
    return out;
}
