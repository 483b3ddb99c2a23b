#include "JsonValues.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

struct ToJson {
    QJsonValue operator()(const BlankValue&) const { return QJsonValue::Null; }
    QJsonValue operator()(std::int64_t integer) const { return QJsonValue(qint64(integer)); }
    QJsonValue operator()(double number) const { return number; }
    QJsonValue operator()(const DecimalValue& decimal) const { return decimal.digits.toDouble(); }
    QJsonValue operator()(bool logical) const { return logical; }
    QJsonValue operator()(const QString& text) const { return text; }
    QJsonValue operator()(const QDate& date) const { return isoDate(date); }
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

QString isoDate(const QDate& date)
{
    // Qt writes four-digit years only; ISO 8601 gives a longer year a sign.
    if (date.year() <= 9999)
        return date.toString(Qt::ISODate);
    return QStringLiteral("+%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate dateFromIso(const QString& text)
{
    static const QRegularExpression kExpanded(QStringLiteral("^\\+([0-9]{5,7})-([0-9]{2})-([0-9]{2})$"));
    if (const QRegularExpressionMatch match = kExpanded.match(text); match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return QDate::fromString(text, Qt::ISODate);
}

QString isoTimestamp(const QDateTime& timestamp)
{
    return isoDate(timestamp.date()) + QLatin1Char('T') + timestamp.time().toString(Qt::ISODateWithMs);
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

namespace {

constexpr CodePageSource kCodePageSources[] = {CodePageSource::Header, CodePageSource::LanguageDriver,
                                               CodePageSource::Default, CodePageSource::Override};

} // namespace

QString codePageSourceName(CodePageSource source)
{
    switch (source) {
    case CodePageSource::Header: return QStringLiteral("header");
    case CodePageSource::LanguageDriver: return QStringLiteral("language-driver");
    case CodePageSource::Default: return QStringLiteral("default");
    case CodePageSource::Override: return QStringLiteral("override");
    }
    return {};
}

CodePageSource codePageSourceNamed(const QString& name)
{
    for (const CodePageSource source : kCodePageSources) {
        if (codePageSourceName(source) == name)
            return source;
    }
    return CodePageSource::Header;
}

QStringList codePageSourceNames()
{
    QStringList names;
    for (const CodePageSource source : kCodePageSources)
        names << codePageSourceName(source);
    return names;
}
