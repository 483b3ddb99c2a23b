#include "WidestText.h"

#include <array>
#include <limits>
#include <vector>

namespace {

// Below the combining marks, one character is one glyph and kerning moves
// it by a pixel or two at most.
constexpr char16_t kSimpleCharactersEnd = 0x0300;

// So few texts are measured exactly at once.
constexpr qsizetype kFewTexts = 64;

constexpr int kAlwaysMeasured = std::numeric_limits<int>::max();

class AdvanceSum {
public:
    explicit AdvanceSum(const QFontMetrics& metrics) : metrics_(metrics) { advances_.fill(-1); }

    // The sum of the characters' own advances; kAlwaysMeasured for a text
    // with characters beyond the simple ones.
    int operator()(const QString& text)
    {
        int sum = 0;
        for (const QChar c : text) {
            if (c.unicode() >= kSimpleCharactersEnd)
                return kAlwaysMeasured;
            int& advance = advances_[c.unicode()];
            if (advance < 0)
                advance = metrics_.horizontalAdvance(c);
            sum += advance;
        }
        return sum;
    }

private:
    const QFontMetrics& metrics_;
    std::array<int, kSimpleCharactersEnd> advances_;
};

} // namespace

WidestText widestText(const QFontMetrics& metrics, const QStringList& texts)
{
    std::vector<int> estimates(std::size_t(texts.size()), kAlwaysMeasured);
    int threshold = 0;
    if (texts.size() > kFewTexts) {
        AdvanceSum advanceSum(metrics);
        int widestEstimate = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            estimates[std::size_t(i)] = advanceSum(texts[i]);
            if (estimates[std::size_t(i)] != kAlwaysMeasured)
                widestEstimate = std::max(widestEstimate, estimates[std::size_t(i)]);
        }
        // Kerning and ligatures move a simple text by far less than two of
        // the font's widest characters.
        threshold = widestEstimate - 2 * metrics.maxWidth();
    }
    WidestText widest;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (estimates[std::size_t(i)] < threshold)
            continue;
        const int width = metrics.horizontalAdvance(texts[i]);
        if (width > widest.width)
            widest = {texts[i], width};
    }
    return widest;
}
