#pragma once

#include "tests/support/TestDatabase.h"
#include "ui/Catalogue.h"
#include "ui/ListBox.h"
#include "ui/TfrmMain.h"

#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// The main window, shown offscreen over a fixture database, driven as a user
// drives it: mouse clicks on entries, keys, the context menu.
class WindowFixture : public ::testing::Test {
protected:
    void TearDown() override;

    void open(const std::vector<fixture::TableContents>& tables);
    // Opens the window over the tables, the files named in nativeNames (file
    // name as written -> name as the system's bytes) renamed first: names
    // that are not UTF-8. They get their own names back at the end.
    void open(const std::vector<fixture::TableContents>& tables, const std::map<QString, QByteArray>& nativeNames);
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

private:
    std::vector<std::pair<QByteArray, QByteArray>> renamed_; // own path, native path
};

// Where the user aims at the entry of that row: its centre, in the list's
// viewport, after scrolling it into view.
QPoint entryPoint(ListBox* list, int row);

// The database most window tests share: shared and differently cased names,
// primary and secondary indexes, a composite index, a table without indexes.
std::vector<fixture::TableContents> shopTables();

// Names that differ only in letter case everywhere: two tables, fields of
// one table and of several, index names, letters beyond ASCII.
std::vector<fixture::TableContents> caseTwinTables();

// Names that look alike or hide what they hold: twins in letter case, a
// zero-width space, a right-to-left override, control characters in field
// and index names; with lookAlikeNativeNames, two names that are not UTF-8
// and differ only in their one stray byte.
std::vector<fixture::TableContents> lookAlikeTables();
std::map<QString, QByteArray> lookAlikeNativeNames();

// Runs the check on the next modal dialog that opens (a message box, a
// prompt) once its event loop runs; the check must close the dialog.
void whenModal(std::function<void(QWidget* modal)> check);

// Every list box of the window by control name, the definition boxes included.
const std::vector<const char*>& allListNames();
