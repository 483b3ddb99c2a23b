/*
 * Turns field values read from a table into SQL row values, and those into text for a COPY line or
 * an INSERT statement. A visitor picks the conversion by the kind of value, and what a row cannot
 * hold becomes NULL together with a reason. Checks on the values are made in that step; the
 * writers after it take the values as they come and report no reasons. Both writers handle NULL,
 * numbers and bytes themselves and leave the remaining kinds to one shared text routine. Whole
 * records pass through the same conversion field by field, with the failures counted along the
 * way.
 */
#include "SqlRowValues.h"

#include "SqlLiterals.h"

#include "engine/PhysicalField.h"
#include "report/RecordText.h"

#include <QLocale>
#include <cmath>

namespace {

// The text of into, emptied, to be written anew.
std::string& textOf(SqlRowValue& into)
{
    // Only a slot that still holds text has a string to reuse. One that last became NULL or
    // another kind gets a new string, so its earlier room is gone.
    if (auto* text = std::get_if<SqlText>(&into)) {
        text->utf8.clear();
        return text->utf8;
    }
    return into.emplace<SqlText>().utf8;
}

// Each overload sets the slot and returns the reason for a forced NULL. A blank returns an empty
// reason, which is how callers tell it from a value that was lost.
struct ToRowValue {
    SqlRowValue& into;

    QString null(const QString& why) const
    {
        into = SqlNull{};
        return why;
    }

    QString operator()(const BlankValue&) const { return null({}); }
    QString operator()(std::int64_t integer) const
    {
        into = integer;
        return {};
    }
    QString operator()(double number) const
    {
        // Infinities and NaN stop here, since the writers below print a double without testing it.
        if (!std::isfinite(number))
            return null(unwritable::number(number));
        into = number;
        return {};
    }
    QString operator()(const DecimalValue& decimal) const
    {
        if (!isDecimalNumber(decimal.digits))
            return null(unwritable::decimal(decimal.digits));
        into = decimal;
        return {};
    }
    QString operator()(bool logical) const
    {
        // The cast selects the integer alternative of the variant, so true is stored as 1 and
        // written like any other integer.
        into = std::int64_t(logical ? 1 : 0);
        return {};
    }
    QString operator()(const QString& text) const
    {
        // PostgreSQL text cannot hold a zero character, so the whole value becomes NULL rather
        // than being cut short.
        if (text.contains(QChar(0)))
            return null(unwritable::nulInText());
        recordtext::appendUtf8(textOf(into), text);
        return {};
    }
    QString operator()(const QDate& date) const
    {
        if (unwritable::outsideYears(date))
            return null(unwritable::date());
        into = date;
        return {};
    }
    QString operator()(const QTime& time) const
    {
        if (!time.isValid())
            return null(unwritable::time());
        into = time;
        return {};
    }
    QString operator()(const QDateTime& timestamp) const
    {
        if (unwritable::outsideYears(timestamp.date()) || !timestamp.time().isValid())
            return null(unwritable::timestamp());
        into = timestamp;
        return {};
    }
    QString operator()(const QByteArray& bytes) const
    {
        into = bytes;
        return {};
    }
    QString operator()(const UndecodedValue& undecoded) const { return null(unwritable::storedBytes(undecoded.bytes)); }
};

void appendHex(std::string& line, const QByteArray& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char byte : bytes) {
        // The cast to unsigned comes before the shift because char may be signed: byte 0xAF must
        // give indexes 10 and 15, "af", not a negative index.
        line += kDigits[std::uint8_t(byte) >> 4];
        line += kDigits[std::uint8_t(byte) & 0x0F];
    }
}

// Backslash, line breaks and tab escaped; runs without them copied whole.
void appendEscaped(std::string& line, std::string_view text)
{
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char* escaped = nullptr;
        switch (text[at]) {
        case '\\': escaped = "\\\\"; break;
        case '\n': escaped = "\\n"; break;
        case '\r': escaped = "\\r"; break;
        case '\t': escaped = "\\t"; break;
        default: continue;
        }
        // Copies the run before the special character, then its escape, and starts the next run
        // after it. For a, tab, b the tab is at 1: "a" is copied, "\t" is added, from becomes 2,
        // and the last append copies "b".
        line.append(text.substr(from, at - from));
        line += escaped;
        from = at + 1;
    }
    line.append(text.substr(from));
}

} // namespace

QString toSqlRowValue(const FieldValue& value, SqlRowValue& into)
{
    return std::visit(ToRowValue{into}, value);
}

SqlRowConversion sqlRowValue(const FieldValue& value)
{
    SqlRowConversion converted;
    converted.unwritable = toSqlRowValue(value, converted.value);
    return converted;
}

bool appendSqlText(std::string& out, const SqlRowValue& value)
{
    if (const auto* text = std::get_if<SqlText>(&value))
        out += text->utf8;
    else if (const auto* decimal = std::get_if<DecimalValue>(&value))
        recordtext::appendUtf8(out, decimal->digits);
    else if (const auto* date = std::get_if<QDate>(&value))
        recordtext::appendDate(out, *date);
    else if (const auto* time = std::get_if<QTime>(&value))
        recordtext::appendTime(out, *time);
    else if (const auto* timestamp = std::get_if<QDateTime>(&value))
        recordtext::appendTimestamp(out, *timestamp, ' ');
    else
        return false;
    return true;
}

void appendCopyField(std::string& line, const SqlRowValue& value)
{
    if (std::holds_alternative<SqlNull>(value)) {
        // Written without escaping, which keeps it apart from a text of the same two characters:
        // that one has its backslash doubled.
        line += "\\N";
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        recordtext::appendInteger(line, *integer);
    } else if (const auto* number = std::get_if<double>(&value)) {
        recordtext::appendNumber(line, *number);
    } else if (const auto* text = std::get_if<SqlText>(&value)) {
        appendEscaped(line, text->utf8);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        // Puts two backslashes and an x on the line. COPY reads the pair as one backslash, leaving
        // the \x that starts bytea hex input; bytes 0A FF give \\x0aff.
        line += "\\\\x";
        appendHex(line, *bytes);
    } else {
        // Decimals and ISO 8601 dates and times hold nothing to escape.
        appendSqlText(line, value);
    }
}

QString sqlRowLiteral(const SqlDialect& dialect, const SqlRowValue& value)
{
    if (std::holds_alternative<SqlNull>(value))
        return QStringLiteral("NULL");
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return QString::number(*integer);
    // The shortest form that reads back as the same double, so 0.1 is written as 0.1 and not with
    // a tail of digits.
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', QLocale::FloatingPointShortest);
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return dialect.bytesPrefix + QString::fromLatin1(bytes->toHex()) + dialect.bytesSuffix;
    std::string text;
    appendSqlText(text, value);
    return textValue(dialect, QString::fromStdString(text));
}

bool hasBlankKeyPart(const SqlTable& table, const std::vector<FieldValue>& values)
{
    for (const int position : table.primaryKey) {
        // Key positions count from 1 and values from 0. A position past the end of a short record
        // is not taken as blank.
        const std::size_t i = std::size_t(position - 1);
        if (i < values.size() && std::holds_alternative<BlankValue>(values[i]))
            return true;
    }
    return false;
}

bool hasBlankCounter(const SqlTable& table, const std::vector<FieldValue>& values)
{
    for (std::size_t i = 0; i < values.size() && i < table.table->physicalFields.size(); ++i) {
        if (table.table->physicalFields[i].type == FieldCode::AutoInc && std::holds_alternative<BlankValue>(values[i]))
            return true;
    }
    return false;
}

void UnwritableValues::add(const QString& field, const QString& why)
{
    // The count rises on every call, but the reason is stored only when it was 0 before.
    if (count++ == 0)
        firstReason = QStringLiteral("%1: %2").arg(field, why);
}

void convertRecord(const std::vector<FieldValue>& values, const std::vector<RecordField>& fields,
                   std::vector<SqlRowValue>& row, UnwritableValues& unwritable)
{
    // The row's size sets how many fields are converted, so the caller sizes it beforehand, and
    // values and fields must each hold at least that many entries.
    for (std::size_t i = 0; i < row.size(); ++i) {
        const QString why = toSqlRowValue(values[i], row[i]);
        if (!why.isEmpty())
            unwritable.add(fields[i].name, why);
    }
}
