/*
 * Turns the records of left-out files into one-line messages, one per file in the order given.
 */
#include "Table.h"

QString LeftOutFile::note() const
{
    return fileName + QStringLiteral(": ") + detail + QStringLiteral("; left out");
}

QStringList notesOf(const std::vector<LeftOutFile>& files)
{
    QStringList notes;
    notes.reserve(qsizetype(files.size()));
    for (const LeftOutFile& file : files)
        notes << file.note();
    return notes;
}
