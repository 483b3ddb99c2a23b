#pragma once

#include "Definitions.h"

#include <QStringList>

// One line per field and per index, in the form scripts and the reference
// reports use: "field: Name=… DataType=… Size=… Required=…" and
// "index: Name=… Fields=… Options=[…]".
QStringList definitionReport(const TFieldDefs& fields, const TIndexDefs& indexes);
