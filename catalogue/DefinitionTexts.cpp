/*
 * Turns field and index definitions into lines of text and maps index names between their stored,
 * listed and lookup forms. indexListName and indexCatalogueName write the marker for a primary
 * index, and indexLookupName turns it back into the empty name.
 */
#include "DefinitionTexts.h"

#include "NameRules.h"

void FieldDefLines(const TFieldDef& field, QStringList& lines)
{
    lines << QStringLiteral("Name: ") + field.Name << QStringLiteral("DataType: ") + fieldTypeIdentifier(field.DataType)
          << QStringLiteral("Size: ") + QString::number(field.Size)
          << QStringLiteral("Required: ") + (field.Required ? QStringLiteral("True") : QStringLiteral("False"))
          << QStringLiteral("FieldNo: ") + QString::number(field.FieldNo);
}

void IndexDefLines(const TIndexDef& index, QStringList& lines)
{
    lines << QStringLiteral("Name: ") + indexListName(index) << QStringLiteral("Fields:")
          << QStringLiteral("  ") + index.Fields << QStringLiteral("Options:")
          << QStringLiteral("  ") + optionsText(index.Options);
}

QStringList SplitIndexFields(const QString& fields)
{
    // Each ";" is a line break; lines also end at CR LF, CR or LF, and a break
    // at the very end starts no further line.
    QStringList lines;
    QString line;
    const qsizetype length = fields.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = fields.at(i);
        if (c == QLatin1Char(';') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
        } else if (c == QLatin1Char('\r')) {
            lines << line;
            line.clear();
            // Steps over the LF of a CR LF pair, which would otherwise add an empty line of its
            // own.
            if (i + 1 < length && fields.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    // "A;B" still has B pending here and "A;" has nothing; the empty middle piece of "A;;B" was
    // already added in the loop.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

bool isPrimaryIndex(const TIndexDef& index)
{
    return index.Options.contains(TIndexOption::ixPrimary);
}

QString indexListName(const TIndexDef& index)
{
    return isPrimaryIndex(index) ? kPrimaryIndexMarker : index.Name;
}

QString indexCatalogueName(const TIndexDef& index)
{
    // Folds A to Z only, so names that differ in the case of other letters stay distinct entries.
    return isPrimaryIndex(index) ? kPrimaryIndexMarker : lowerAscii(index.Name);
}

QString indexLookupName(const QString& listedEntry)
{
    return listedEntry == kPrimaryIndexMarker ? QString() : listedEntry;
}
