#pragma once

#include "TestDatabase.h"

#include "ui/ListBox.h"
#include "ui/TfrmMain.h"

#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

// The main window, shown offscreen over a fixture database, driven as a user
// drives it: mouse clicks on entries, keys, the context menu.
class WindowFixture : public ::testing::Test {
protected:
    void open(const std::vector<fixture::Table>& tables);

    ListBox* list(const char* name) const;
    QStringList entries(const char* name) const { return list(name)->entries(); }
    std::optional<QString> selected(const char* name) const { return list(name)->selectedText(); }

    // Brings the list's page to the front and clicks the entry with that text.
    void click(const char* listName, const QString& text);
    // Chooses "Sorted" from the context menu of the table page's field list,
    // reporting whether the item was checked when the menu opened.
    bool chooseSorted();

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TfrmMain> window_;
    QStringList failures_;
};

// The database most window tests share: shared and differently cased names,
// primary and secondary indexes, a composite index, a table without indexes.
std::vector<fixture::Table> shopTables();
