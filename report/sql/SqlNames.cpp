#include "SqlNames.h"

#include "catalogue/NameRules.h"
#include "engine/AsciiText.h"
#include "engine/EngineError.h"

namespace {

const QString kUnnamed = QStringLiteral("unnamed");

} // namespace

bool SqlNameSpace::Key::equals(const Key& other) const
{
    return asciiCaseBlind ? equalIgnoringAsciiCase(name, other.name) : name == other.name;
}

std::size_t SqlNameSpace::Key::hash(std::size_t seed) const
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
    return dialect_.maxNameBytes <= 0 || name.size() * 3 <= dialect_.maxNameBytes
        || utf8Size(name) <= dialect_.maxNameBytes;
}

// The name, cut to the dialect's length where needed, with the suffix after it.
QString SqlNameSpace::fitted(const QString& name, const QString& suffix) const
{
    QString kept = name;
    if (!fits(kept + suffix)) {
        const qsizetype room = dialect_.maxNameBytes - utf8Size(suffix);
        while (utf8Size(kept) > room)
            kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
    }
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

SqlNameSpace::Name SqlNameSpace::claim(const QString& wanted)
{
    QString why;
    const auto because = [&why](const QString& reason) { why += (why.isEmpty() ? QString() : QStringLiteral("; ")) + reason; };
    QString base = lowerCase_ ? wanted.toLower() : wanted;
    if (base.isEmpty() && !dialect_.allowsEmptyName) {
        base = kUnnamed;
        because(dialect_.title + QStringLiteral(" has no empty name"));
    }
    if (!dialect_.reservedPrefix.isEmpty() && base.startsWith(dialect_.reservedPrefix, Qt::CaseInsensitive)) {
        base.prepend(QLatin1Char('_'));
        because(dialect_.title + QStringLiteral(" keeps names beginning with \"%1\" for itself").arg(dialect_.reservedPrefix));
    }
    QString name = fitted(base, {});
    if (name != base)
        because(dialect_.title + QStringLiteral(" cuts names at %1 bytes").arg(dialect_.maxNameBytes));
    // One lookup for a name that is free, as most are.
    Holder* holder = &taken_[key(name)];
    if (holder->held) {
        const QString owner = holder->reservedFor;
        const QString first = holder->askedFor;
        if (lowerCase_ && owner.isEmpty() && first != wanted && first.toLower() == wanted.toLower())
            throw EngineError(QStringLiteral("--names=lower: \"%1\" and \"%2\" (%3) would both be \"%4\"")
                                  .arg(first, wanted, place_, name));
        for (int counter = 2; holder->held; ++counter) {
            name = fitted(base, QStringLiteral("_%1").arg(counter));
            holder = &taken_[key(name)];
        }
        because(owner.isEmpty() ? QStringLiteral("the name is taken") : owner);
    }
    holder->held = true;
    holder->askedFor = wanted;
    return {name, why};
}

void SqlNameSpace::reserve(const QString& name, const QString& why)
{
    Holder& holder = taken_[key(name)];
    holder.held = true;
    holder.reservedFor = why;
}
