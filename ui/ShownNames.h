#pragma once

#include "engine/Definitions.h"

#include <QStringList>

// The text between a first strong isolate and a pop directional isolate
// (U+2068 ... U+2069): its letters take their direction from the text alone
// and lend none to the words around it.
QString isolated(const QString& text);

// How the window shows a name inside other text: its invisible characters
// spelled out (VisibleText.h) and the name isolated (U+2068 ... U+2069), so
// that its letters take their direction from the name alone and lend none to
// the words around it.
QString shownName(const QString& name);

// The definition as the definition boxes show it: its name, and an index's
// field names, in shown form.
TFieldDef shownFieldDef(const TFieldDef& field);
TIndexDef shownIndexDef(const TIndexDef& index);

// A message as the window shows it: each of the names it quotes in shown
// form wherever it occurs, the rest with its invisible characters spelled
// out. Longer names are set apart first, so that a table's name inside the
// path of its folder is not isolated twice.
QString shownMessage(const QString& message, QStringList names);
