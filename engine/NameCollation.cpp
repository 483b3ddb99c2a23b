#include "NameCollation.h"

#include "AsciiText.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <list>
#include <numeric>
#include <utility>

namespace {

// The collator of the current default locale, which QLocale::setDefault may
// change at any time; one is kept per locale, so switching back is cheap, and
// per thread, since tables are read on several.
const QCollator& nameCollator()
{
    thread_local std::list<std::pair<QLocale, QCollator>> byLocale;
    thread_local const std::pair<QLocale, QCollator>* last = nullptr;
    const QLocale locale;
    if (!last || last->first != locale) {
        auto it = std::find_if(byLocale.begin(), byLocale.end(),
                               [&](const auto& kept) { return kept.first == locale; });
        if (it == byLocale.end()) {
            QCollator collator{locale};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            it = byLocale.emplace(byLocale.end(), locale, std::move(collator));
        }
        last = &*it;
    }
    return last->second;
}

// Orders printable ASCII ignoring letter case, straight on the characters.
int compareAsciiIgnoringCase(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t lx = asciiLower(x[i]), ly = asciiLower(y[i]);
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int compareNames(const QString& a, const QString& b)
{
    return nameCollator().compare(a, b);
}

NameOrder orderOfNames(const QStringList& names)
{
    // Under the C locale Qt's comparison folds the case of each character,
    // which for ASCII, as names in the scripts' usual C locale mostly are, is
    // lower-casing it: a plain loop does that.
    const QCollator& collator = nameCollator();
    const bool asciiUnderC = collator.locale().language() == QLocale::C
        && std::all_of(names.begin(), names.end(), [](const QString& name) { return isAscii(name); });
    const auto compareAt = [&](qsizetype a, qsizetype b) {
        return asciiUnderC ? compareAsciiIgnoringCase(names[a], names[b]) : collator.compare(names[a], names[b]);
    };
    NameOrder order;
    order.positions.resize(std::size_t(names.size()));
    std::iota(order.positions.begin(), order.positions.end(), qsizetype(0));
    std::stable_sort(order.positions.begin(), order.positions.end(),
                     [&](qsizetype a, qsizetype b) { return compareAt(a, b) < 0; });
    order.startsRun.reserve(order.positions.size());
    for (std::size_t i = 0; i < order.positions.size(); ++i)
        order.startsRun.push_back(i == 0 || compareAt(order.positions[i - 1], order.positions[i]) != 0);
    return order;
}

bool sameName(const QString& a, const QString& b)
{
    if (a.size() == b.size() && a == b)
        return true;
    // The empty name is the same only as the empty name, even where the
    // collation would ignore every character of the other.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Where the locale has its own case rules (Turkish and Azerbaijani
    // dotted and dotless i), "ID" and "id" differ in its collation; names
    // that are equal under Unicode case folding are still the same name.
    return a.compare(b, Qt::CaseInsensitive) == 0 || compareNames(a, b) == 0;
}

bool allPrintableAscii(const std::vector<QString>& names)
{
    return std::all_of(names.begin(), names.end(), [](const QString& name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    });
}

bool hasAsciiRepeats(const std::vector<QString>& printableAsciiNames)
{
    // A table's names are at most a few hundred: every pair is compared,
    // and only names of the same length character by character.
    for (auto a = printableAsciiNames.begin(); a != printableAsciiNames.end(); ++a) {
        for (auto b = std::next(a); b != printableAsciiNames.end(); ++b) {
            if (a->size() == b->size() && compareAsciiIgnoringCase(*a, *b) == 0)
                return true;
        }
    }
    return false;
}

bool NameSet::insert(const QString& name)
{
    if (name.isEmpty()) {
        const bool added = !hasEmpty_;
        hasEmpty_ = true;
        return added;
    }
    // Unicode case folding, which sameName also accepts (for printable
    // ASCII, lower case is its folding and the collation adds nothing).
    const QString folded = name.toCaseFolded();
    if (folded_.contains(folded))
        return false;
    if (!asciiOnly_ && !keys_.insert(nameCollator().sortKey(name)).second)
        return false;
    folded_.insert(folded);
    return true;
}
