/*
 * Turns names and field values into SQL text. sqlLiteral visits a FieldValue with ToLiteral, which
 * yields either the literal or a reason from the unwritable namespace. Quoting exists in two forms
 * that must agree: functions that return a QString, built on quoted, and functions that append
 * UTF-8 to a std::string, built on appendDoubled. Both double an inner quote character.
 */
#include "SqlLiterals.h"

#include "report/Escaping.h"
#include "report/Utf8Text.h"

#include <QRegularExpression>
#include <QStringBuilder>
#include <cmath>

namespace unwritable {

bool outsideYears(const QDate& date)
{
    static const QDate first(1, 1, 1);
    static const QDate last(9999, 12, 31);
    // An invalid date counts as outside, so callers need no validity test of their own.
    return !date.isValid() || date < first || date > last;
}

QString number(double number)
{
    return QStringLiteral("%1 is no SQL number").arg(number);
}

QString decimal(const QString& digits)
{
    return QStringLiteral("\"%1\" is no decimal number").arg(digits);
}

QString nulInText()
{
    return QStringLiteral("SQL text cannot hold a NUL character");
}

QString date()
{
    return QStringLiteral("the date lies outside the years 1 to 9999");
}

QString time()
{
    return QStringLiteral("it is no time of day");
}

QString timestamp()
{
    return QStringLiteral("the timestamp lies outside the years 1 to 9999");
}

QString storedBytes(const QByteArray& bytes)
{
    return QStringLiteral("the stored bytes %1 form no value of the field's type")
        .arg(QString::fromLatin1(bytes.toHex(' ')));
}

} // namespace unwritable

namespace {

// One overload per kind of value. The first member of the result is the literal, the second the
// reason there is none; a blank leaves both empty.
struct ToLiteral {
    const SqlDialect& dialect;

    SqlLiteral temporal(const char* keyword, const QString& text) const
    {
        // 29 February 2024 becomes DATE '2024-02-29' for PostgreSQL and plain '2024-02-29' for
        // SQLite.
        return {dialect.typedTemporalLiterals ? QLatin1String(keyword) + QLatin1Char(' ') + quotedText(text)
                                              : quotedText(text),
                {}};
    }

    SqlLiteral operator()(const BlankValue&) const { return {}; }
    SqlLiteral operator()(std::int64_t integer) const { return {QString::number(integer), {}}; }
    SqlLiteral operator()(double number) const
    {
        // Infinities and NaN would print as words, not as digits.
        if (!std::isfinite(number))
            return {{}, unwritable::number(number)};
        // The shortest digits that read back as the same double: 0.1 stays 0.1.
        return {QString::number(number, 'g', QLocale::FloatingPointShortest), {}};
    }
    SqlLiteral operator()(const DecimalValue& decimal) const
    {
        // The digits go into the script unquoted in one dialect, so anything but a plain number
        // has to be refused first.
        if (!isDecimalNumber(decimal.digits))
            return {{}, unwritable::decimal(decimal.digits)};
        return {dialect.decimalsAsText ? quotedText(decimal.digits) : decimal.digits, {}};
    }
    SqlLiteral operator()(bool logical) const
    {
        return {logical ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
    }
    SqlLiteral operator()(const QString& text) const
    {
        if (text.contains(QChar(0)))
            return {{}, unwritable::nulInText()};
        return {textValue(dialect, text), {}};
    }
    SqlLiteral operator()(const QDate& date) const
    {
        if (unwritable::outsideYears(date))
            return {{}, unwritable::date()};
        return temporal("DATE", date.toString(Qt::ISODate));
    }
    SqlLiteral operator()(const QTime& time) const
    {
        if (!time.isValid())
            return {{}, unwritable::time()};
        return temporal("TIME", time.toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    SqlLiteral operator()(const QDateTime& timestamp) const
    {
        if (unwritable::outsideYears(timestamp.date()) || !timestamp.time().isValid())
            return {{}, unwritable::timestamp()};
        return temporal("TIMESTAMP",
                        timestamp.date().toString(Qt::ISODate) + QLatin1Char(' ')
                            + timestamp.time().toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    SqlLiteral operator()(const QByteArray& bytes) const
    {
        // The bytes 0A FF become X'0aff' for SQLite and '\x0aff'::bytea for PostgreSQL.
        return {dialect.bytesPrefix + QString::fromLatin1(bytes.toHex()) + dialect.bytesSuffix, {}};
    }
    SqlLiteral operator()(const UndecodedValue& undecoded) const
    {
        return {{}, unwritable::storedBytes(undecoded.bytes)};
    }
};

// Text between quote characters, an inner one doubled. Names and texts seldom
// hold one: those are copied as they are.
QString quoted(QStringView text, QChar quote)
{
    if (!text.contains(quote))
        return quote % text % quote;
    QString doubled = text.toString();
    doubled.replace(quote, QString(2, quote));
    return quote % doubled % quote;
}

void appendDoubled(std::string& out, QStringView text, char quote)
{
    if (isAsciiWithout(text, char16_t(quote))) {
        appendAscii(out, text);
        return;
    }
    // Copies the pieces between quotes and writes each quote twice: it's gives "it", two quotes,
    // "s". The last piece runs to the end of the text and may be empty.
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(QLatin1Char(quote), from);
        appendUtf8(out, text.sliced(from, (at < 0 ? text.size() : at) - from));
        if (at < 0)
            break;
        out += quote;
        out += quote;
        from = at + 1;
    }
}

void appendQuoted(std::string& out, QStringView text, char quote)
{
    out += quote;
    appendDoubled(out, text, quote);
    out += quote;
}

} // namespace

bool isDecimalNumber(QStringView text)
{
    // Gives the position after a run of digits, or -1 if there is none. As -1 never equals the
    // size, a missing run fails the final test.
    const auto digitsFrom = [&](qsizetype at) {
        const qsizetype start = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at > start ? at : -1;
    };
    qsizetype at = digitsFrom(text.startsWith(u'-') ? 1 : 0);
    if (at > 0 && at < text.size() && text[at] == u'.')
        at = digitsFrom(at + 1);
    // "12.5" stops at 2, then at 4, its size, and passes. "1." and "-" end at -1, and "12x" stops
    // at 2 of 3, so they fail.
    return at == text.size();
}

QString quotedIdentifier(const QString& name)
{
    return quoted(name, u'"');
}

QString quotedText(const QString& text)
{
    return quoted(text, u'\'');
}

QString textValue(const SqlDialect& dialect, const QString& text)
{
    // The parentheses added below keep the concatenation one operand wherever a literal may stand.
    // Empty parts are kept, so a lone carriage return becomes ('' || char(13) || '').
    if (dialect.carriageReturn.isEmpty() || !text.contains(u'\r'))
        return quotedText(text);
    QStringList parts;
    for (const QString& part : text.split(u'\r'))
        parts << quotedText(part);
    return QLatin1Char('(') + parts.join(QStringLiteral(" || ") + dialect.carriageReturn + QStringLiteral(" || "))
        + QLatin1Char(')');
}

QString commentLine(const QString& text)
{
    return QStringLiteral("-- ") + escapeControlCharacters(text);
}

void appendQuotedIdentifier(std::string& out, QStringView name)
{
    appendQuoted(out, name, '"');
}

void appendQuotedText(std::string& out, QStringView text)
{
    appendQuoted(out, text, '\'');
}

void appendTextLiteralPart(std::string& out, QStringView text)
{
    appendDoubled(out, text, '\'');
}

// Adds no line break; the caller must end the line, or what follows becomes part of the comment.
void appendCommentLine(std::string& out, const QString& text)
{
    out += "-- ";
    appendEscaped(out, text);
}

SqlLiteral sqlLiteral(const SqlDialect& dialect, const FieldValue& value)
{
    return std::visit(ToLiteral{dialect}, value);
}
