#pragma once

#include "HandlerSteps.h"

#include "catalogue/Catalogue.h"
#include "engine/Settings.h"
#include "engine/TSession.h"

#include <QWidget>

class ListBox;
class QAction;
class QButtonGroup;
class QGroupBox;
class QMenu;
class QTabWidget;

// The main window: three pages of chained lists over the schema catalogue,
// which the constructor reads before anything is shown.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Raises EngineError when the catalogue cannot be read.
    TfrmMain(const QStringList& arguments, const Settings& settings, PasswordPrompt prompt);
    ~TfrmMain() override;

    // Where a failure inside a handler is shown; a message box by default.
    void setFailureReport(FailureReport report) { failureReport_ = std::move(report); }
    // Runs a handler body behind the handlers' error boundary.
    void guarded(const std::function<void()>& body) { runGuarded(body, failureReport_); }

public slots:
    void FormShow();
    void lbxFldNamesClick();
    void lbxTblsForFldNameClick();
    void lbxIdxsForTblForFldNameClick();
    void rgFldNameFltrClick();
    void lbxIdxNamesClick();
    void lbxTblsForIdxNameClick();
    void lbxFldsForTblForIdxNameClick();
    void lbxTblNamesClick();
    void lbxFldsForTblNameClick();
    void lbxIdxsForTblNameClick();
    void pumFldsForTblNamePopup();
    void mniSortedClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildFieldsPage();
    void buildIndexesPage();
    void buildTablesPage();
    void bindHandlers();
    // The handler pattern: busy cursor, guarded region, emptying, repaint step.
    void listHandler(std::initializer_list<ListBox*> dependents, const std::function<void()>& body);
    // Lookups and fillers the three pages share.
    const TTable* selectedTable(const ListBox* list) const;
    using ShowDefinition = void (*)(ListBox* target, const TTable& table, const QString& listedName);
    static void showFieldDef(ListBox* target, const TTable& table, const QString& fieldName);
    static void showIndexDef(ListBox* target, const TTable& table, const QString& listedIndexName);
    static void showIndexBlock(ListBox* target, const TIndexDef& index);
    // The handler of a list whose selected entry, in the table selected in
    // tables, names the one definition to show in target.
    void definitionHandler(ListBox* entries, ListBox* tables, ListBox* target, ShowDefinition show);
    void listTableFields(const TTable& table);

    TSession session_;
    TableList FTables;
    SortedNameList FAllFldNames;
    SortedNameList FKeyFldNames;
    SortedNameList FOtherFldNames;
    SortedNameList FIdxNames;
    bool shown_ = false;
    FailureReport failureReport_;

    QTabWidget* pgctrlMetaData = nullptr;
    QWidget* tsFlds = nullptr;
    ListBox* lbxFldNames = nullptr;
    ListBox* lbxTblsForFldName = nullptr;
    ListBox* lbxFldDefForTblForFldName = nullptr;
    ListBox* lbxIdxsForTblForFldName = nullptr;
    ListBox* lbxIdxDefForIdxForTblForFldName = nullptr;
    QGroupBox* rgFldNameFltr = nullptr;
    QButtonGroup* rgFldNameFltrItems = nullptr;
    QWidget* tsIdxs = nullptr;
    ListBox* lbxIdxNames = nullptr;
    ListBox* lbxTblsForIdxName = nullptr;
    ListBox* lbxIdxDefForTblForIdxName = nullptr;
    ListBox* lbxFldsForTblForIdxName = nullptr;
    ListBox* lbxFldDefForFldForTblForIdxName = nullptr;
    QWidget* tsTbls = nullptr;
    ListBox* lbxTblNames = nullptr;
    QMenu* pumFldsForTblName = nullptr;
    QAction* mniSorted = nullptr;
    QWidget* pnlFldPlatform = nullptr;
    QWidget* pnlFldDef = nullptr;
    QWidget* pnlFldList = nullptr;
    ListBox* lbxFldDefForFldForTblName = nullptr;
    ListBox* lbxFldsForTblName = nullptr;
    QWidget* pnlIdxPlatform = nullptr;
    QWidget* pnlIdxDef = nullptr;
    QWidget* pnlIdxList = nullptr;
    ListBox* lbxIdxDefForIdxForTblName = nullptr;
    ListBox* lbxIdxsForTblName = nullptr;
};
