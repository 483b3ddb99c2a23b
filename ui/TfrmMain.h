#pragma once

#include "HandlerSteps.h"

#include "catalogue/Catalogue.h"
#include "engine/PasswordKeyring.h"
#include "engine/Settings.h"

#include <QWidget>

class FieldsPage;
class IndexesPage;
class QTabWidget;
class TablesPage;

// The main window: three pages of chained lists over the schema catalogue,
// which the constructor reads before anything is shown.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // DBName names the database as the user gave it: a directory, the path of
    // one of its table files, or an alias. Raises EngineError when the
    // catalogue cannot be read.
    TfrmMain(const QString& DBName, const Settings& settings, PasswordPrompt prompt);
    ~TfrmMain() override;

    const QString& DBName() const { return DBName_; }
    // Settings that were not used and files of the database that were left
    // out of the catalogue, and why.
    const QStringList& notes() const { return notes_; }
    FieldsPage& fieldsPage() const { return *tsFlds; }
    IndexesPage& indexesPage() const { return *tsIdxs; }
    TablesPage& tablesPage() const { return *tsTbls; }

    // Where a failure inside a handler is shown; a message box by default.
    void setFailureReport(FailureReport report) { boundary_.setReport(std::move(report)); }
    // Runs a handler body behind the handlers' error boundary.
    void guarded(const std::function<void()>& body) const { boundary_.run(body); }

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const QString DBName_;
    HandlerBoundary boundary_;
    Catalogue catalogue_;
    QStringList notes_;
    bool shown_ = false;

    QTabWidget* pgctrlMetaData = nullptr;
    FieldsPage* tsFlds = nullptr;
    IndexesPage* tsIdxs = nullptr;
    TablesPage* tsTbls = nullptr;
};

// What the window reads for a database name: the folder of a table file
// given by its path, else the name itself. Raises EngineError for a file
// that is not a table, and for a bare name that is no alias but a folder
// here (saying how to give the folder).
QString databaseToRead(const QString& DBName, const Settings& settings);
