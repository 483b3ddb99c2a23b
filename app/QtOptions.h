#pragma once

#include <QStringList>

// The arguments without the options that Qt's application object takes out
// of the command line for itself, each with its value: those of
// QGuiApplication and QApplication (-style, -reverse, ...) and of the X11
// platform (-display, -geometry, ...), as Qt 6 takes them, with one dash or
// two, and wherever they stand. What is left is the window's own to judge,
// before there is a display to make that object with.
QStringList withoutQtOptions(const QStringList& arguments);
