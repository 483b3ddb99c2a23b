#include "CsvReport.h"

#include "JsonValues.h"

#include "engine/PhysicalField.h"
#include "engine/RecordStream.h"

#include <QLocale>

namespace {

constexpr BinaryEncoding kBinaryEncodings[] = {BinaryEncoding::Base64, BinaryEncoding::Hex, BinaryEncoding::Omit};

bool isBinary(std::uint8_t type)
{
    return type == FieldCode::Bytes || (isBlobType(type) && type != FieldCode::Memo);
}

// A value as the text of one CSV field, before quoting; nothing for blank.
struct CsvText {
    BinaryEncoding binary;

    std::optional<QString> operator()(const BlankValue&) const { return std::nullopt; }
    std::optional<QString> operator()(std::int64_t integer) const { return QString::number(integer); }
    std::optional<QString> operator()(double number) const
    {
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    std::optional<QString> operator()(const DecimalValue& decimal) const { return decimal.digits; }
    std::optional<QString> operator()(bool logical) const
    {
        return logical ? QStringLiteral("true") : QStringLiteral("false");
    }
    std::optional<QString> operator()(const QString& text) const { return text; }
    std::optional<QString> operator()(const QDate& date) const { return date.toString(Qt::ISODate); }
    std::optional<QString> operator()(const QTime& time) const { return time.toString(Qt::ISODateWithMs); }
    std::optional<QString> operator()(const QDateTime& timestamp) const { return isoTimestamp(timestamp); }
    std::optional<QString> operator()(const QByteArray& bytes) const
    {
        return QString::fromLatin1(binary == BinaryEncoding::Hex ? bytes.toHex() : bytes.toBase64());
    }
    // Bytes that form no value of their field's kind, shown as they are.
    std::optional<QString> operator()(const UndecodedValue& undecoded) const
    {
        return QString::fromLatin1(undecoded.bytes.toHex());
    }
};

bool needsQuotes(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return text.isEmpty();
}

void writeField(const std::optional<QString>& text, bool first, ReportOutput& out)
{
    if (!first)
        out.write(QByteArrayView(","));
    if (!text)
        return;
    if (!needsQuotes(*text)) {
        out.write(*text);
        return;
    }
    QString quoted = *text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out.write(QByteArrayView("\""));
    out.write(quoted);
    out.write(QByteArrayView("\""));
}

} // namespace

std::optional<BinaryEncoding> binaryEncodingNamed(const QString& name)
{
    const QStringList names = binaryEncodingNames();
    const qsizetype at = names.indexOf(name);
    return at < 0 ? std::nullopt : std::optional<BinaryEncoding>(kBinaryEncodings[at]);
}

QStringList binaryEncodingNames()
{
    return {QStringLiteral("base64"), QStringLiteral("hex"), QStringLiteral("omit")};
}

std::uint64_t writeCsvReport(RecordStream& records, BinaryEncoding binary, ReportOutput& out)
{
    std::vector<bool> written;
    for (const RecordField& field : records.fields())
        written.push_back(!(binary == BinaryEncoding::Omit && isBinary(field.type)));
    const auto writeRow = [&](const auto& textOf) {
        bool first = true;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!written[i])
                continue;
            writeField(textOf(i), first, out);
            first = false;
        }
        out.write(QByteArrayView("\r\n"));
    };
    writeRow([&](std::size_t i) { return std::optional<QString>(records.fields()[i].name); });
    const CsvText text{binary};
    std::vector<FieldValue> values;
    std::uint64_t count = 0;
    while (records.next(values)) {
        writeRow([&](std::size_t i) { return std::visit(text, values[i]); });
        ++count;
    }
    return count;
}
