#include "SqlNames.h"

#include "catalogue/NameRules.h"
#include "engine/EngineError.h"

namespace {

const QString kUnnamed = QStringLiteral("unnamed");

} // namespace

QString SqlNameSpace::key(const QString& name) const
{
    return dialect_.namesIgnoreAsciiCase ? lowerAscii(name) : name;
}

// The name, cut to the dialect's length where needed, with the suffix after it.
QString SqlNameSpace::fitted(const QString& name, const QString& suffix) const
{
    QString kept = name;
    if (dialect_.maxNameBytes > 0) {
        const qsizetype room = dialect_.maxNameBytes - suffix.toUtf8().size();
        while (kept.toUtf8().size() > room)
            kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return kept + suffix;
}

SqlNameSpace::Name SqlNameSpace::claim(const QString& wanted)
{
    QStringList reasons;
    QString base = lowerCase_ ? wanted.toLower() : wanted;
    if (base.isEmpty() && !dialect_.allowsEmptyName) {
        base = kUnnamed;
        reasons << dialect_.title + QStringLiteral(" has no empty name");
    }
    if (!dialect_.reservedPrefix.isEmpty() && base.startsWith(dialect_.reservedPrefix, Qt::CaseInsensitive)) {
        base.prepend(QLatin1Char('_'));
        reasons << dialect_.title + QStringLiteral(" keeps names beginning with \"%1\" for itself").arg(dialect_.reservedPrefix);
    }
    QString name = fitted(base, {});
    if (name != base)
        reasons << dialect_.title + QStringLiteral(" cuts names at %1 bytes").arg(dialect_.maxNameBytes);
    if (taken_.contains(key(name))) {
        const QString owner = reserved_.value(key(name));
        const QString first = askedFor_.value(key(name));
        if (lowerCase_ && owner.isEmpty() && first != wanted && first.toLower() == wanted.toLower())
            throw EngineError(QStringLiteral("--names=lower: \"%1\" and \"%2\" (%3) would both be \"%4\"")
                                  .arg(first, wanted, place_, name));
        for (int counter = 2; taken_.contains(key(name)); ++counter)
            name = fitted(base, QStringLiteral("_%1").arg(counter));
        reasons << (owner.isEmpty() ? QStringLiteral("the name is taken") : owner);
    }
    taken_.insert(key(name));
    askedFor_.insert(key(name), wanted);
    return {name, reasons.join(QStringLiteral("; "))};
}

void SqlNameSpace::reserve(const QString& name, const QString& why)
{
    taken_.insert(key(name));
    reserved_.insert(key(name), why);
}
