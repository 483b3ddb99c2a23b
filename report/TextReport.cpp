#include "TextReport.h"

#include "Escaping.h"
#include "ReportOutput.h"

#include "engine/AsciiText.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Report lines are built in a plain string: a table's lines take thousands
// of small appends, which it makes without Qt's bookkeeping on each.

// Appends text known to be ASCII, such as the identifiers of field types and
// index options.
void appendAscii(std::string& out, QStringView asciiText)
{
    const std::size_t start = out.size();
    out.resize(start + std::size_t(asciiText.size()));
    std::transform(asciiText.begin(), asciiText.end(), out.begin() + std::ptrdiff_t(start),
                   [](QChar c) { return char(c.unicode()); });
}

// Appends text in UTF-8. A report is mostly ASCII, which is copied as it is.
void appendUtf8(std::string& out, QStringView text)
{
    if (isAscii(text)) {
        appendAscii(out, text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), std::size_t(utf8.size()));
}

// Appends a name escaped. Most names are printable ASCII with nothing to
// escape: those are copied as they are.
void appendName(std::string& out, const QString& name)
{
    const auto needsNoEscape = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\'; };
    if (std::all_of(name.begin(), name.end(), needsNoEscape))
        appendAscii(out, name);
    else
        appendUtf8(out, escapeControlCharacters(name));
}

void appendNumber(std::string& out, int value)
{
    char digits[16];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, std::size_t(converted.ptr - digits));
}

void appendFieldLine(std::string& out, const TFieldDef& field)
{
    out += "field: Name=";
    appendName(out, field.Name);
    out += " DataType=";
    appendAscii(out, fieldTypeIdentifier(field.DataType));
    out += " Size=";
    appendNumber(out, field.Size);
    out += field.Required ? " Required=True\n" : " Required=False\n";
}

void appendIndexLine(std::string& out, const TIndexDef& index)
{
    out += "index: Name=";
    appendName(out, index.Name);
    out += " Fields=";
    appendName(out, index.Fields);
    out += " Options=";
    appendAscii(out, optionsText(index.Options));
    out += '\n';
}

// The definition lines of a table, each ended by a line break.
void appendDefinitionLines(std::string& out, const TFieldDefs& fields, const TIndexDefs& indexes)
{
    for (const TFieldDef& field : fields)
        appendFieldLine(out, field);
    for (const TIndexDef& index : indexes)
        appendIndexLine(out, index);
}

} // namespace

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    std::string text;
    appendDefinitionLines(text, fields, indexes);
    // Names are escaped, so every line break ends a line; no line is empty.
    return QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TextReportWriter::TextReportWriter(ReportOutput& out) : out_(out) {}

void TextReportWriter::table(const Table& table)
{
    // The table's lines, written in one piece; the text's room is kept for
    // the next table.
    text_.clear();
    text_ += "table: ";
    appendName(text_, table.name);
    text_ += '\n';
    appendDefinitionLines(text_, table.fields, table.indexes);
    out_.write(text_);
}
