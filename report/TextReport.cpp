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

// Appends a name escaped; most names are printable ASCII with nothing to
// escape, and are copied as they are in one pass.
void appendName(QByteArray& out, const QString& name)
{
    const qsizetype start = out.size();
    out.resize(start + name.size());
    char* next = out.data() + start;
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code >= 0x7F || code == '\\') {
            out.resize(start);
            appendUtf8(out, escapeControlCharacters(name));
            return;
        }
        *next++ = char(code);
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

void writeTextReport(const TTable& table, ReportOutput& out)
{
    // The table's lines, written in one piece.
    // Room for lines of a usual length, so that the text is rarely moved.
    constexpr qsizetype kLineRoom = 96;
    QByteArray text;
    text.reserve(kLineRoom * qsizetype(1 + table.FieldDefs().size() + table.IndexDefs().size()));
    text += "table: ";
    appendName(text, table.TableName);
    text += '\n';
    appendDefinitionLines(text, table.FieldDefs(), table.IndexDefs());
    out.write(text);
}
