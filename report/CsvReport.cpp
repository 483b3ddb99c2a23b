/*
 * Turns a stream of records into CSV text, held in one string buffer and handed to the output in
 * pieces. The columns to write are settled once, before any output; the header and the records
 * then pass through the same row-writing lambda, so both skip the same columns. Each value is
 * visited by a functor that appends to that same buffer by reference, which is why the buffer is
 * cleared between pieces and never replaced.
 */
#include "CsvReport.h"

#include "RecordText.h"

#include "engine/EngineError.h"
#include "engine/PhysicalField.h"
#include "engine/RecordStream.h"

#include <algorithm>
#include <string>

namespace {

// Matched by position with binaryEncodingNames(): "hex" at index 1 selects the entry at index 1
// here, so both lists must change together.
constexpr BinaryEncoding kBinaryEncodings[] = {BinaryEncoding::Base64, BinaryEncoding::Hex, BinaryEncoding::Omit};

bool isBinary(std::uint8_t type)
{
    return type == FieldCode::Bytes || (isBlobType(type) && type != FieldCode::Memo);
}

// Records are written in pieces of about this size.
constexpr std::size_t kPieceSize = 64 * 1024;

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    // The quotes set an empty text apart from a blank value, for which CsvField appends nothing.
    return text.isEmpty();
}

// Text as one CSV field, quoted where it must be, quotes doubled.
void appendField(std::string& out, QStringView text)
{
    if (!needsQuotes(text)) {
        recordtext::appendUtf8(out, text);
        return;
    }
    out += '"';
    qsizetype from = 0;
    // Each pass copies up to and including a quote, then adds a second one. For a"b the quote is
    // at 1, so a"" is appended, the search resumes at 2, and the tail b follows the loop: "a""b".
    for (qsizetype quote; (quote = text.indexOf(u'"', from)) >= 0; from = quote + 1) {
        recordtext::appendUtf8(out, text.sliced(from, quote + 1 - from));
        out += '"';
    }
    recordtext::appendUtf8(out, text.sliced(from));
    out += '"';
}

// Appends a value as one CSV field; nothing for blank. Only text can hold
// what must be quoted.
struct CsvField {
    BinaryEncoding binary;
    std::string& out;

    void operator()(const BlankValue&) const { }
    void operator()(std::int64_t integer) const { recordtext::appendInteger(out, integer); }
    void operator()(double number) const { recordtext::appendNumber(out, number); }
    void operator()(const DecimalValue& decimal) const { recordtext::appendUtf8(out, decimal.digits); }
    void operator()(bool logical) const { out += logical ? "true" : "false"; }
    void operator()(const QString& text) const { appendField(out, text); }
    void operator()(const QDate& date) const { recordtext::appendDate(out, date); }
    void operator()(const QTime& time) const { recordtext::appendTime(out, time); }
    void operator()(const QDateTime& timestamp) const { recordtext::appendTimestamp(out, timestamp, 'T'); }
    void operator()(const QByteArray& bytes) const
    {
        const QByteArray text = binary == BinaryEncoding::Hex ? bytes.toHex() : bytes.toBase64();
        out.append(text.constData(), std::size_t(text.size()));
    }
    // Bytes that form no value of their field's kind, shown as they are.
    void operator()(const UndecodedValue& undecoded) const
    {
        // Hex whatever encoding was asked for.
        const QByteArray text = undecoded.bytes.toHex();
        out.append(text.constData(), std::size_t(text.size()));
    }
};

} // namespace

std::optional<BinaryEncoding> binaryEncodingNamed(const QString& name)
{
    const QStringList names = binaryEncodingNames();
    // The match is exact and case-sensitive: "Hex" gives nullopt.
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
    // Checked before the header, so nothing has been written when this throws.
    if (std::find(written.begin(), written.end(), true) == written.end())
        throw EngineError(EngineError::Kind::Other, records.tableName(),
                          QStringLiteral("every field is binary, and --blobs=omit leaves them all out"),
                          {records.tableName()});
    std::string rows;
    const auto writeRows = [&] {
        out.write(QByteArrayView(rows.data(), qsizetype(rows.size())));
        rows.clear();
    };
    const auto writeRow = [&](const auto& appendField) {
        // The buffer may already hold earlier rows, so an empty row shows as unchanged size. Two
        // blank columns still yield a comma and need no quotes.
        const std::size_t start = rows.size();
        // A flag, not i == 0, because column 0 may be left out and the first written column must
        // have no comma before it.
        bool first = true;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!written[i])
                continue;
            if (!first)
                rows += ',';
            appendField(i);
            first = false;
        }
        // A row of one blank field, quoted: an empty line would be no row to
        // many a reader.
        if (rows.size() == start)
            rows += "\"\"";
        rows += "\r\n";
        // Tested only after a complete row, so a piece ends at a row's end and may exceed
        // kPieceSize.
        if (rows.size() >= kPieceSize)
            writeRows();
    };
    writeRow([&](std::size_t i) { appendField(rows, records.fields()[i].name); });
    const CsvField field{binary, rows};
    std::vector<FieldValue> values;
    std::uint64_t count = 0;
    try {
        while (records.next(values)) {
            writeRow([&](std::size_t i) { std::visit(field, values[i]); });
            ++count;
        }
    } catch (const EngineError&) {
        writeRows(); // the records before a fault are written all the same
        throw;
    }
    // Writes what is left below the piece size; for a table without records that is the header
    // alone, and the count returned is 0.
    writeRows();
    return count;
}
