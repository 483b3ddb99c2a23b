#pragma once

#include "TestDatabase.h"

#include "catalogue/Catalogue.h"
#include "ui/ListBox.h"
#include "ui/TfrmMain.h"

#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The main window, shown offscreen over a fixture database, driven as a user
// drives it: mouse clicks on entries, keys, the context menu.
class WindowFixture : public ::testing::Test {
protected:
    void open(const std::vector<fixture::Table>& tables);
    // Opens the window over a database folder.
    void openFolder(const QString& path);

    ListBox* list(const char* name) const;
    QStringList entries(const char* name) const { return list(name)->entries(); }
    std::optional<QString> selected(const char* name) const { return list(name)->selectedText(); }
    QTabWidget* pages() const;

    // Brings the page that holds the control to the front by clicking its tab.
    void showPageOf(const QWidget* control);
    // Brings the list's page to the front and clicks the entry with that text.
    void click(const char* listName, const QString& text);
    // Chooses "Sorted" from the context menu of the table page's field list,
    // reporting whether the item was checked when the menu opened.
    bool chooseSorted();

    // Whether every list and definition box of the three pages shows what the
    // catalogue holds for the entries selected upstream of it, and every list
    // below an unselected one is empty. The expectations are worked out here
    // from the catalogue's definitions, which the test reads on its own.
    ::testing::AssertionResult pagesAgreeWithCatalogue() const;

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TfrmMain> window_;
    Catalogue catalogue_;
    bool fieldsSorted_ = false; // the mode the user chose for the table page's field list
    QStringList failures_;
};

// Where the user aims at the entry of that row: its centre, in the list's
// viewport, after scrolling it into view.
QPoint entryPoint(ListBox* list, int row);

// The database most window tests share: shared and differently cased names,
// primary and secondary indexes, a composite index, a table without indexes.
std::vector<fixture::Table> shopTables();

// Names that differ only in letter case everywhere: two tables, fields of
// one table and of several, index names, letters beyond ASCII.
std::vector<fixture::Table> caseTwinTables();

// Runs the check on the next modal dialog that opens (a message box, a
// prompt) once its event loop runs; the check must close the dialog.
void whenModal(std::function<void(QWidget* modal)> check);

// Every list box of the window by control name, the definition boxes included.
const std::vector<const char*>& allListNames();
