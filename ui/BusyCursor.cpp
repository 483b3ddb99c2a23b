/*
 * Pushes a wait cursor, then empties Qt's whole override stack on destruction.
 */
#include "BusyCursor.h"

#include <QApplication>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
