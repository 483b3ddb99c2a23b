#include "JsonValues.h"

#include <QJsonObject>

namespace {

struct ToJson {
    QJsonValue operator()(const BlankValue&) const { return QJsonValue::Null; }
    QJsonValue operator()(std::int64_t integer) const { return QJsonValue(qint64(integer)); }
    QJsonValue operator()(double number) const { return number; }
    QJsonValue operator()(const DecimalValue& decimal) const { return decimal.digits.toDouble(); }
    QJsonValue operator()(bool logical) const { return logical; }
    QJsonValue operator()(const QString& text) const { return text; }
    QJsonValue operator()(const QDate& date) const { return date.toString(Qt::ISODate); }
    QJsonValue operator()(const QTime& time) const { return time.toString(Qt::ISODateWithMs); }
    QJsonValue operator()(const QDateTime& timestamp) const { return isoTimestamp(timestamp); }
    QJsonValue operator()(const QByteArray& bytes) const
    {
        return QJsonObject{{QStringLiteral("hex"), QString::fromLatin1(bytes.toHex())}};
    }
    QJsonValue operator()(const UndecodedValue& undecoded) const
    {
        return QJsonObject{{QStringLiteral("undecoded"), QString::fromLatin1(undecoded.bytes.toHex())}};
    }
};

} // namespace

QJsonValue jsonValue(const FieldValue& value)
{
    return std::visit(ToJson{}, value);
}

QString isoTimestamp(const QDateTime& timestamp)
{
    return timestamp.date().toString(Qt::ISODate) + QLatin1Char('T') + timestamp.time().toString(Qt::ISODateWithMs);
}

namespace {

constexpr ValidityStatus kValidityStatuses[] = {ValidityStatus::Absent, ValidityStatus::Current,
                                                ValidityStatus::OldFormat, ValidityStatus::OutOfDate,
                                                ValidityStatus::Damaged};

} // namespace

QString validityStatusName(ValidityStatus status)
{
    switch (status) {
    case ValidityStatus::Absent: return QStringLiteral("absent");
    case ValidityStatus::Current: return QStringLiteral("current");
    case ValidityStatus::OldFormat: return QStringLiteral("old-format");
    case ValidityStatus::OutOfDate: return QStringLiteral("out-of-date");
    case ValidityStatus::Damaged: return QStringLiteral("damaged");
    }
    return {};
}

std::optional<ValidityStatus> validityStatusNamed(const QString& name)
{
    for (const ValidityStatus status : kValidityStatuses) {
        if (validityStatusName(status) == name)
            return status;
    }
    return std::nullopt;
}

QStringList validityStatusNames()
{
    QStringList names;
    for (const ValidityStatus status : kValidityStatuses)
        names << validityStatusName(status);
    return names;
}

QString updateRuleName(UpdateRule rule)
{
    return rule == UpdateRule::Cascade ? QStringLiteral("cascade") : QStringLiteral("prohibit");
}

QStringList updateRuleNames()
{
    return {updateRuleName(UpdateRule::Cascade), updateRuleName(UpdateRule::Prohibit)};
}
