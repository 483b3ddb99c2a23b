/*
 * Runs handler bodies behind a catch-all that turns exceptions into reported messages, for list
 * handlers after emptying and repainting the dependent lists.
 */
#include "HandlerBoundary.h"

#include "BusyCursor.h"
#include "ListBox.h"

#include <QCoreApplication>
#include <exception>

void repaintStep()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void emptyLists(std::initializer_list<ListBox*> lists)
{
    for (ListBox* list : lists)
        list->clear();
}

void HandlerBoundary::run(const std::function<void()>& body) const
{
    try {
        body();
    } catch (const std::exception& error) {
        report_(QString::fromStdString(error.what()));
    } catch (...) {
        report_(QStringLiteral("An unexpected error occurred."));
    }
}

void HandlerBoundary::runListHandler(std::initializer_list<ListBox*> dependents,
                                     const std::function<void()>& body) const
{
    run([&] {
        // Declared inside the guarded body, so unwinding restores the cursor before run() reports
        // a failure.
        BusyCursor busy;
        emptyLists(dependents);
        repaintStep();
        body();
    });
}
