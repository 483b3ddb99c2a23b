#pragma once

#include "engine/Definitions.h"

#include <QStringList>

// The text that stands for a table's primary index wherever indexes are listed.
inline const QString kPrimaryIndexMarker = QStringLiteral("<Primary Index>");

// Appends the five lines that describe one field.
void FieldDefLines(const TFieldDef& field, QStringList& lines);

// Appends the five lines that describe one index.
void IndexDefLines(const TIndexDef& index, QStringList& lines);

// An index's ";"-separated field list as one name per line, in order; an
// empty last piece and an empty text give no line.
QStringList SplitIndexFields(const QString& fields);

bool isPrimaryIndex(const TIndexDef& index);

// How an index is listed on the pages: the marker for a primary index, else
// its name as stored.
QString indexListName(const TIndexDef& index);

// How an index enters the catalogue's list of index names: the marker for a
// primary index, else its name lower-cased.
QString indexCatalogueName(const TIndexDef& index);

// The name to look an index up by, from a listed entry: the marker (exactly,
// letter case included) stands for the empty name.
QString indexLookupName(const QString& listedEntry);
