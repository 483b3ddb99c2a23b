/*
 * Gives handlers a wait cursor, a repaint, list emptying and a guarded call that reports
 * exceptions instead of passing them on.
 */
#include "HandlerSteps.h"

#include "ListBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <exception>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    // Qt stacks override cursors, so a single restore could uncover an outer one; with two set,
    // the loop runs twice.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void repaintStep()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void emptyLists(std::initializer_list<ListBox*> lists)
{
    for (ListBox* list : lists)
        list->clear();
}

void runGuarded(const std::function<void()>& body, const FailureReport& report)
{
    try {
        body();
    } catch (const std::exception& error) {
        report(QString::fromStdString(error.what()));
    } catch (...) {
        report(QStringLiteral("An unexpected error occurred."));
    }
}
