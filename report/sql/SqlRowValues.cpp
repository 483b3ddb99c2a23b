#include "SqlRowValues.h"

#include "SqlLiterals.h"

#include "engine/PhysicalField.h"

#include <QLocale>
#include <cmath>

namespace {

// Dates keep the four-digit years every database reads back alike.
constexpr int kLastFourDigitYear = 9999;

bool fourDigitYear(const QDate& date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= kLastFourDigitYear;
}

QString timeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

struct ToRowValue {
    SqlRowConversion operator()(const BlankValue&) const { return {SqlNull{}, {}}; }
    SqlRowConversion operator()(std::int64_t integer) const { return {integer, {}}; }
    SqlRowConversion operator()(double number) const
    {
        if (!std::isfinite(number))
            return {SqlNull{}, QStringLiteral("%1 is no SQL number").arg(number)};
        return {number, {}};
    }
    SqlRowConversion operator()(const DecimalValue& decimal) const
    {
        const SqlLiteral literal = sqlLiteral(sqliteDialect(), decimal);
        if (!literal.unwritable.isEmpty())
            return {SqlNull{}, literal.unwritable};
        return {decimal.digits, {}};
    }
    SqlRowConversion operator()(bool logical) const { return {std::int64_t(logical ? 1 : 0), {}}; }
    SqlRowConversion operator()(const QString& text) const
    {
        if (text.contains(QChar(0)))
            return {SqlNull{}, QStringLiteral("SQL text cannot hold a NUL character")};
        return {text, {}};
    }
    SqlRowConversion operator()(const QDate& date) const
    {
        if (!fourDigitYear(date))
            return {SqlNull{}, QStringLiteral("the date lies outside the years 1 to 9999")};
        return {date.toString(Qt::ISODate), {}};
    }
    SqlRowConversion operator()(const QTime& time) const
    {
        if (!time.isValid())
            return {SqlNull{}, QStringLiteral("it is no time of day")};
        return {timeText(time), {}};
    }
    SqlRowConversion operator()(const QDateTime& timestamp) const
    {
        if (!fourDigitYear(timestamp.date()) || !timestamp.time().isValid())
            return {SqlNull{}, QStringLiteral("the timestamp lies outside the years 1 to 9999")};
        return {timestamp.date().toString(Qt::ISODate) + QLatin1Char(' ') + timeText(timestamp.time()), {}};
    }
    SqlRowConversion operator()(const QByteArray& bytes) const { return {bytes, {}}; }
    SqlRowConversion operator()(const UndecodedValue& undecoded) const
    {
        return {SqlNull{}, QStringLiteral("the stored bytes %1 form no value of the field's type")
                               .arg(QString::fromLatin1(undecoded.bytes.toHex(' ')))};
    }
};

QString numberText(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

void appendEscaped(QByteArray& line, const QByteArray& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default: line += c;
        }
    }
}

} // namespace

SqlRowConversion sqlRowValue(const FieldValue& value)
{
    return std::visit(ToRowValue{}, value);
}

void appendCopyField(QByteArray& line, const SqlRowValue& value)
{
    if (std::holds_alternative<SqlNull>(value))
        line += "\\N";
    else if (const auto* integer = std::get_if<std::int64_t>(&value))
        line += QByteArray::number(*integer);
    else if (const auto* number = std::get_if<double>(&value))
        line += numberText(*number).toLatin1();
    else if (const auto* text = std::get_if<QString>(&value))
        appendEscaped(line, text->toUtf8());
    else
        line += "\\\\x" + std::get<QByteArray>(value).toHex();
}

QString sqlRowLiteral(const SqlDialect& dialect, const SqlRowValue& value)
{
    if (std::holds_alternative<SqlNull>(value))
        return QStringLiteral("NULL");
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return QString::number(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return numberText(*number);
    if (const auto* text = std::get_if<QString>(&value))
        return quotedText(*text);
    return dialect.bytesPrefix + QString::fromLatin1(std::get<QByteArray>(value).toHex()) + dialect.bytesSuffix;
}

bool hasBlankKeyPart(const SqlTable& table, const std::vector<FieldValue>& values)
{
    for (const int position : table.primaryKey) {
        const std::size_t i = std::size_t(position - 1);
        if (i < values.size() && std::holds_alternative<BlankValue>(values[i]))
            return true;
    }
    return false;
}

bool hasBlankCounter(const SqlTable& table, const std::vector<FieldValue>& values)
{
    for (std::size_t i = 0; i < values.size() && i < table.table->physicalFields.size(); ++i) {
        if (table.table->physicalFields[i].type == FieldCode::AutoInc
            && std::holds_alternative<BlankValue>(values[i]))
            return true;
    }
    return false;
}

void UnwritableValues::add(const QString& field, const QString& why)
{
    if (count++ == 0)
        firstReason = QStringLiteral("%1: %2").arg(field, why);
}

void convertRecord(const std::vector<FieldValue>& values, const std::vector<RecordField>& fields,
                   std::vector<SqlRowValue>& row, UnwritableValues& unwritable)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        SqlRowConversion converted = sqlRowValue(values[i]);
        if (!converted.unwritable.isEmpty())
            unwritable.add(fields[i].name, converted.unwritable);
        row[i] = std::move(converted.value);
    }
}
