/*
 * Turns wanted names into ones the database takes. choose builds the first choice in a fixed
 * order: lower case, a word for an empty name, an underscore before a reserved prefix, then the
 * cut to the byte limit. claim starts from it and tries numbered suffixes until the shared hash of
 * taken names has a free entry. reserve fills the same hash, so it affects only later claims.
 */
#include "SqlNames.h"

#include "catalogue/NameRules.h"
#include "engine/AsciiText.h"
#include "engine/EngineError.h"
#include "engine/ParallelWork.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kUnnamed = QStringLiteral("unnamed");

} // namespace

bool SqlNameSpace::Key::same(QStringView a, QStringView b, bool asciiCaseBlind)
{
    return asciiCaseBlind ? equalIgnoringAsciiCase(a, b) : a == b;
}

// Follows the same flag as the comparison: names that compare equal must hash alike, or a taken
// name would be missed.
std::size_t SqlNameSpace::Key::hashOf(QStringView name, std::size_t seed, bool asciiCaseBlind)
{
    return asciiCaseBlind ? hashIgnoringAsciiCase(name, seed) : qHash(name, seed);
}

namespace {

// UTF-8 takes one byte for ASCII, and at most three for a UTF-16 unit.
qsizetype utf8Size(const QString& text)
{
    return isAscii(text) ? text.size() : text.toUtf8().size();
}

} // namespace

bool SqlNameSpace::fits(const QString& name) const
{
    // Zero or less means no limit. The tripled length spares a conversion: 20 units take at most
    // 60 bytes and pass a limit of 63 unmeasured.
    return dialect_.maxNameBytes <= 0 || name.size() * 3 <= dialect_.maxNameBytes
        || utf8Size(name) <= dialect_.maxNameBytes;
}

// The name, cut to the dialect's length where needed, with the suffix after
// it. A name that fits without a suffix, as most do, is shared, not copied.
QString SqlNameSpace::fitted(const QString& name, const QString& suffix) const
{
    QString whole = suffix.isEmpty() ? name : name + suffix;
    if (fits(whole))
        return whole;
    QString kept = name;
    // The suffix stays whole and the name gives way: under a limit of 8, "customers" with "_2" has
    // room for 6 bytes and becomes "custom_2".
    const qsizetype room = dialect_.maxNameBytes - utf8Size(suffix);
    // A surrogate pair is removed as one, since half a pair is no character.
    while (utf8Size(kept) > room)
        kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
    return kept + suffix;
}

bool SqlNameSpace::takesAsItIs(const QString& wanted) const
{
    if (lowerCase_ || (wanted.isEmpty() && !dialect_.allowsEmptyName))
        return false;
    if (!dialect_.reservedPrefix.isEmpty() && wanted.startsWith(dialect_.reservedPrefix, Qt::CaseInsensitive))
        return false;
    return fits(wanted) && !taken_.contains(key(wanted));
}

namespace {

void addReason(QString& why, const QString& reason)
{
    why += (why.isEmpty() ? QString() : QStringLiteral("; ")) + reason;
}

} // namespace

SqlNameSpace::Choice SqlNameSpace::choose(const QString& wanted) const
{
    Choice choice{lowerCase_ ? wanted.toLower() : wanted, {}};
    QString& base = choice.base;
    QString& why = choice.first.why;
    if (base.isEmpty() && !dialect_.allowsEmptyName) {
        base = kUnnamed;
        addReason(why, dialect_.title + QStringLiteral(" has no empty name"));
    }
    if (!dialect_.reservedPrefix.isEmpty() && base.startsWith(dialect_.reservedPrefix, Qt::CaseInsensitive)) {
        base.prepend(QLatin1Char('_'));
        addReason(why,
                  dialect_.title
                      + QStringLiteral(" keeps names beginning with \"%1\" for itself").arg(dialect_.reservedPrefix));
    }
    // Cut last, because the underscore adds a byte. The base stays uncut, so claim can cut it
    // afresh for each suffix.
    choice.first.name = fitted(base, {});
    if (choice.first.name != base)
        addReason(why, dialect_.title + QStringLiteral(" cuts names at %1 bytes").arg(dialect_.maxNameBytes));
    return choice;
}

SqlNameSpace::Name SqlNameSpace::firstChoice(const QString& wanted) const
{
    return choose(wanted).first;
}

SqlNameSpace::Name SqlNameSpace::claim(const QString& wanted)
{
    const Choice choice = choose(wanted);
    QString name = choice.first.name;
    QString why = choice.first.why;
    // One lookup for a name that is free, as most are.
    Holder* holder = &taken_[key(name)];
    if (holder->held) {
        // Copied before the loop, which moves holder on and may rehash the table by inserting.
        const QString owner = holder->reservedFor;
        const QString first = holder->askedFor;
        // The same spelling asked for twice, or names alike only once cut, get a suffix instead of
        // an error.
        if (lowerCase_ && owner.isEmpty() && first != wanted && first.toLower() == wanted.toLower())
            throw EngineError(QStringLiteral("--names=lower: \"%1\" and \"%2\" (%3) would both be \"%4\"")
                                  .arg(first, wanted, place_, name));
        // A third claim of "Orders" finds "Orders_2" held and takes "Orders_3".
        for (int counter = 2; holder->held; ++counter) {
            name = fitted(choice.base, QStringLiteral("_%1").arg(counter));
            holder = &taken_[key(name)];
        }
        addReason(why, owner.isEmpty() ? QStringLiteral("the name is taken") : owner);
    }
    holder->held = true;
    holder->askedFor = wanted;
    return {name, why};
}

bool SqlNameSpace::allFree(const std::vector<QStringView>& names) const
{
    const bool asciiCaseBlind = dialect_.namesIgnoreAsciiCase;
    // Sorted by their hashes, names alike come together.
    std::vector<std::pair<std::size_t, QStringView>> hashed(names.size());
    // One seed for every name keeps the hashes comparable, and each call writes only its own slot.
    forEachOnAllCores(names.size(), [&](std::size_t i) {
        hashed[i] = {Key::hashOf(names[i], 0, asciiCaseBlind), names[i]};
    });
    std::sort(hashed.begin(), hashed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t start = 0; start < hashed.size();) {
        std::size_t end = start + 1;
        while (end < hashed.size() && hashed[end].first == hashed[start].first)
            ++end;
        // Different names can share a hash, so each pair within a run is compared in full.
        for (std::size_t i = start; i < end; ++i) {
            for (std::size_t j = i + 1; j < end; ++j) {
                if (Key::same(hashed[i].second, hashed[j].second, asciiCaseBlind))
                    return false;
            }
        }
        start = end;
    }
    return true;
}

void SqlNameSpace::reserve(const QString& name, const QString& why)
{
    // Entered as given, neither lowered nor cut, so it blocks only claims that arrive at this very
    // key.
    Holder& holder = taken_[key(name)];
    holder.held = true;
    holder.reservedFor = why;
}
