/*
 * Writes field definitions and then index definitions as lines of text, each group in the order
 * given.
 */
#include "DefinitionReport.h"

#include <QStringBuilder>

QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes)
{
    QStringList lines;
    lines.reserve(qsizetype(fields.size() + indexes.size()));
    for (const TFieldDef& field : fields) {
        lines << (QLatin1String("field: Name=") % field.Name % QLatin1String(" DataType=")
                  % fieldTypeIdentifier(field.DataType) % QLatin1String(" Size=") % QString::number(field.Size)
                  % QLatin1String(" Required=") % QLatin1String(field.Required ? "True" : "False"));
    }
    // An index with ixPrimary and ixUnique set ends in Options=[ixPrimary,ixUnique]; one with no
    // option set ends in Options=[].
    for (const TIndexDef& index : indexes) {
        lines << (QLatin1String("index: Name=") % index.Name % QLatin1String(" Fields=") % index.Fields
                  % QLatin1String(" Options=") % optionsText(index.Options));
    }
    return lines;
}
