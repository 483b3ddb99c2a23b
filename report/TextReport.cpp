#include "TextReport.h"

#include "ReportOutput.h"
#include "Utf8Text.h"

#include <algorithm>
#include <string>

namespace {

void appendFieldLine(std::string& out, const TFieldDef& field)
{
    out += "field: Name=";
    appendEscaped(out, field.Name);
    out += " DataType=";
    appendAscii(out, fieldTypeIdentifier(field.DataType));
    out += " Size=";
    appendNumber(out, field.Size);
    out += field.Required ? " Required=True\n" : " Required=False\n";
}

void appendIndexLine(std::string& out, const TIndexDef& index)
{
    out += "index: Name=";
    appendEscaped(out, index.Name);
    out += " Fields=";
    appendEscaped(out, index.Fields);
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

TextReportWriter::TextReportWriter(ReportOutput& out) : out_(out)
{
}

void TextReportWriter::table(const Table& table)
{
    // The table's lines, written in one piece; the text's room is kept for
    // the next table.
    text_.clear();
    text_ += "table: ";
    appendEscaped(text_, table.name);
    text_ += '\n';
    appendDefinitionLines(text_, table.fields, table.indexes);
    out_.write(text_);
}
