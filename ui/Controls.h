#pragma once

#include <QRect>
#include <QSize>
#include <initializer_list>

class ListBox;
class QWidget;

// The inner area of each page at the window's initial size; the pages'
// placement rules refer to it.
inline constexpr QSize kPageSize(624, 425);

enum class ListColour { List, Face };

// A list box with its control name and hint. Face-coloured lists are the
// definition boxes: they take the colour of the surface they stand on.
ListBox* makeList(QWidget* parent, const char* name, const char* hint, ListColour colour);

// A frameless panel that only divides its parent.
QWidget* makePanel(QWidget* parent, const char* name);

// Keyboard focus moves through the widgets in the order given.
void chainTabOrder(std::initializer_list<QWidget*> widgets);
