/*
 * Turns a field value into JSON and dates and timestamps into ISO text, with dateFromIso reading a
 * date back. writeJsonValue picks the writer call by the type the value holds and adds to a writer
 * the caller owns, so it fits inside a larger document. jsonValueText runs the same function on a
 * compact writer of its own and copies the text out.
 */
#include "JsonValues.h"

#include "JsonMembers.h"
#include "JsonWriter.h"
#include "RecordText.h"

#include <QRegularExpression>

namespace {

struct WriteValue {
    JsonWriter& writer;

    void operator()(const BlankValue&) const { writer.null(); }
    void operator()(std::int64_t integer) const { writer.value(integer); }
    void operator()(double number) const { writer.value(number); }
    // The digits pass through a double, so a decimal longer than a double can hold is written as
    // the nearest one.
    void operator()(const DecimalValue& decimal) const { writer.value(decimal.digits.toDouble()); }
    void operator()(bool logical) const { writer.value(logical); }
    void operator()(const QString& text) const { writer.value(text); }
    void operator()(const QDate& date) const { writer.value(isoDate(date)); }
    void operator()(const QTime& time) const { writer.value(time.toString(Qt::ISODateWithMs)); }
    void operator()(const QDateTime& timestamp) const { writer.value(isoTimestamp(timestamp)); }
    void operator()(const QByteArray& bytes) const { raw(RawValueMember::hex, bytes); }
    void operator()(const UndecodedValue& undecoded) const { raw(RawValueMember::undecoded, undecoded.bytes); }

    // Bytes become an object of one member, whose name tells the two kinds of bytes apart. The
    // bytes 0A FF under hex give {"hex":"0aff"} in compact layout. Hex digits need no escapes, so
    // the view selects the overload that writes its text unchanged.
    void raw(RawValueMember member, const QByteArray& bytes) const
    {
        const QByteArray hex = bytes.toHex();
        writer.beginObject().key(member).value(std::string_view(hex.constData(), std::size_t(hex.size()))).endObject();
    }
};

} // namespace

void writeJsonValue(JsonWriter& writer, const FieldValue& value)
{
    std::visit(WriteValue{writer}, value);
}

QString jsonValueText(const FieldValue& value)
{
    JsonWriter writer(JsonWriter::Layout::Compact, JsonWriter::Invisible::Raw);
    writeJsonValue(writer, value);
    return QString::fromUtf8(writer.text().data(), qsizetype(writer.text().size()));
}

QString isoDate(const QDate& date)
{
    std::string text;
    recordtext::appendDate(text, date);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QDate dateFromIso(const QString& text)
{
    // Catches years of five to seven digits before the ISO reader, which expects four and no sign:
    // "+10000-01-01" gives 10000, 1 and 1. The pattern checks digits only, so month 13 matches and
    // yields an invalid QDate.
    static const QRegularExpression kExpanded(QStringLiteral("^\\+([0-9]{5,7})-([0-9]{2})-([0-9]{2})$"));
    if (const QRegularExpressionMatch match = kExpanded.match(text); match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return QDate::fromString(text, Qt::ISODate);
}

QString isoTimestamp(const QDateTime& timestamp)
{
    std::string text;
    recordtext::appendTimestamp(text, timestamp, 'T');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
