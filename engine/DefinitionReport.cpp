#include "DefinitionReport.h"

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    QStringList lines;
    for (const TFieldDef& field : fields) {
        lines << QStringLiteral("field: Name=%1 DataType=%2 Size=%3 Required=%4")
                     .arg(field.Name, fieldTypeIdentifier(field.DataType))
                     .arg(field.Size)
                     .arg(field.Required ? QStringLiteral("True") : QStringLiteral("False"));
    }
    for (const TIndexDef& index : indexes) {
        lines << QStringLiteral("index: Name=%1 Fields=%2 Options=%3")
                     .arg(index.Name, index.Fields, optionsText(index.Options));
    }
    return lines;
}
