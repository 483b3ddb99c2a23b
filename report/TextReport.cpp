#include "TextReport.h"

#include "Escaping.h"
#include "ReportOutput.h"

#include <QStringBuilder>

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    QStringList lines;
    lines.reserve(qsizetype(fields.size() + indexes.size()));
    for (const TFieldDef& field : fields) {
        lines << (QLatin1String("field: Name=") % escapeControlCharacters(field.Name) % QLatin1String(" DataType=")
                  % fieldTypeIdentifier(field.DataType) % QLatin1String(" Size=") % QString::number(field.Size)
                  % QLatin1String(" Required=") % QLatin1String(field.Required ? "True" : "False"));
    }
    for (const TIndexDef& index : indexes) {
        lines << (QLatin1String("index: Name=") % escapeControlCharacters(index.Name) % QLatin1String(" Fields=")
                  % escapeControlCharacters(index.Fields) % QLatin1String(" Options=") % optionsText(index.Options));
    }
    return lines;
}

void writeTextReport(const DatabaseModel& model, ReportOutput& out)
{
    for (const TTable& table : model.tables) {
        out.writeLine(QString(QLatin1String("table: ") % escapeControlCharacters(table.TableName)));
        for (const QString& line : definitionReport(table.FieldDefs(), table.IndexDefs()))
            out.writeLine(line);
    }
}
