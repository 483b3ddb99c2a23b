#pragma once

#include <QFontMetrics>
#include <QStringList>

// Of many texts, the one that is widest in the font, and its width. Shaping
// every text is what measuring costs, and a list of ten thousand table names
// would take a tenth of a second for it; so a sum of character advances
// first rules out the texts that fall well short of the widest, and only the
// rest are measured exactly. Texts beyond the simple scripts, where shaping
// may change widths a lot, are always measured.
struct WidestText {
    QString text;
    int width = 0;
};
WidestText widestText(const QFontMetrics& metrics, const QStringList& texts);
