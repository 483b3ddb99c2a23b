#include "TextReport.h"

#include "Escaping.h"
#include "ReportOutput.h"

#include <charconv>

namespace {

void appendNumber(QString& text, int value)
{
    char digits[16];
    const auto converted = std::to_chars(std::begin(digits), std::end(digits), value);
    text += QLatin1String(digits, converted.ptr);
}

void appendFieldLine(QString& text, const TFieldDef& field)
{
    text += QLatin1String("field: Name=");
    text += escapeControlCharacters(field.Name);
    text += QLatin1String(" DataType=");
    text += fieldTypeIdentifier(field.DataType);
    text += QLatin1String(" Size=");
    appendNumber(text, field.Size);
    text += QLatin1String(field.Required ? " Required=True" : " Required=False");
}

void appendIndexLine(QString& text, const TIndexDef& index)
{
    text += QLatin1String("index: Name=");
    text += escapeControlCharacters(index.Name);
    text += QLatin1String(" Fields=");
    text += escapeControlCharacters(index.Fields);
    text += QLatin1String(" Options=");
    text += optionsText(index.Options);
}

} // namespace

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    QStringList lines;
    lines.reserve(qsizetype(fields.size() + indexes.size()));
    for (const TFieldDef& field : fields)
        appendFieldLine(lines.emplace_back(), field);
    for (const TIndexDef& index : indexes)
        appendIndexLine(lines.emplace_back(), index);
    return lines;
}

void writeTextReport(const DatabaseModel& model, ReportOutput& out)
{
    // One table's lines at a time, encoded and written in one piece.
    QString text;
    for (const TTable& table : model.tables) {
        text.resize(0); // keeps the capacity for the next table
        text += QLatin1String("table: ");
        text += escapeControlCharacters(table.TableName);
        text += QLatin1Char('\n');
        for (const TFieldDef& field : table.FieldDefs()) {
            appendFieldLine(text, field);
            text += QLatin1Char('\n');
        }
        for (const TIndexDef& index : table.IndexDefs()) {
            appendIndexLine(text, index);
            text += QLatin1Char('\n');
        }
        out.write(text);
    }
}
