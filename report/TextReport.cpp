#include "TextReport.h"

#include "Escaping.h"
#include "ReportOutput.h"

#include <charconv>

namespace {

// Appends text in UTF-8. A report is mostly ASCII, which is copied as it is.
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* next = out.data() + start;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            out.resize(start);
            out += text.toUtf8();
            return;
        }
        *next++ = char(c.unicode());
    }
}

// Appends a name escaped. Most names are printable ASCII with nothing to
// escape: those are copied as they are.
void appendName(QByteArray& out, const QString& name)
{
    const qsizetype start = out.size();
    out.resize(start + name.size());
    char* const plain = out.data() + start;
    const QChar* const characters = name.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = characters[i].unicode();
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            out.resize(start);
            appendUtf8(out, escapeControlCharacters(name));
            return;
        }
        plain[i] = char(c);
    }
}

void appendNumber(QByteArray& out, int value)
{
    char digits[16];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, converted.ptr - digits);
}

void appendFieldLine(QByteArray& out, const TFieldDef& field)
{
    out += "field: Name=";
    appendName(out, field.Name);
    out += " DataType=";
    appendUtf8(out, fieldTypeIdentifier(field.DataType));
    out += " Size=";
    appendNumber(out, field.Size);
    out += field.Required ? " Required=True\n" : " Required=False\n";
}

void appendIndexLine(QByteArray& out, const TIndexDef& index)
{
    out += "index: Name=";
    appendName(out, index.Name);
    out += " Fields=";
    appendName(out, index.Fields);
    out += " Options=";
    appendUtf8(out, optionsText(index.Options));
    out += '\n';
}

// The definition lines of a table, each ended by a line break.
void appendDefinitionLines(QByteArray& out, const TFieldDefs& fields, const TIndexDefs& indexes)
{
    for (const TFieldDef& field : fields)
        appendFieldLine(out, field);
    for (const TIndexDef& index : indexes)
        appendIndexLine(out, index);
}

} // namespace

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    QByteArray text;
    appendDefinitionLines(text, fields, indexes);
    // Names are escaped, so every line break ends a line; no line is empty.
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TextReportWriter::TextReportWriter(ReportOutput& out) : out_(out) {}

void TextReportWriter::write(const TTable& table)
{
    // The table's lines, written in one piece; the text's room is kept for
    // the next table.
    text_.resize(0);
    text_ += "table: ";
    appendName(text_, table.TableName);
    text_ += '\n';
    appendDefinitionLines(text_, table.FieldDefs(), table.IndexDefs());
    out_.write(text_);
}
