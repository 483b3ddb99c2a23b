#pragma once

#include "Definitions.h"

#include <QStringList>

// One table as its files describe it: the field and index definitions the
// engine reports, in the engine's order. Filled in one call by readTable
// (TableReader.h); afterwards only a holder of them.
struct TTable {
    QString TableName; // the file name as listed, extension included
    TFieldDefs fields;
    TIndexDefs indexes;
    QStringList notes; // files beside the table that were left out, and why

    const TFieldDefs& FieldDefs() const { return fields; }
    const TIndexDefs& IndexDefs() const { return indexes; }
};
