#pragma once

#include "Catalogue.h"
#include "HandlerBoundary.h"

#include <QWidget>

class FieldsPage;
class IndexesPage;
class QTabWidget;
class TablesPage;

// The main window: three pages of chained lists over the schema catalogue
// it is given, read before the window is made.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // DBName names the database as the user gave it: a directory, the path of
    // one of its table files, or an alias; the caption shows it.
    TfrmMain(const QString& DBName, Catalogue catalogue);
    ~TfrmMain() override;

    const QString& DBName() const { return DBName_; }
    // What was left out on the way to the catalogue, and why.
    const QStringList& notes() const { return catalogue_.notes; }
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
    const Catalogue catalogue_;
    bool shown_ = false;

    QTabWidget* pgctrlMetaData = nullptr;
    FieldsPage* tsFlds = nullptr;
    IndexesPage* tsIdxs = nullptr;
    TablesPage* tsTbls = nullptr;
};
