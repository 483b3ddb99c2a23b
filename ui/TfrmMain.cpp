#include "TfrmMain.h"

#include "ListBox.h"
#include "Main.h"

#include "catalogue/DefinitionTexts.h"

#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QMessageBox>

TfrmMain::TfrmMain(const QStringList& arguments, const Settings& settings, PasswordPrompt prompt)
    : session_(settings)
{
    failureReport_ = [this](const QString& message) {
        QMessageBox::critical(this, QStringLiteral("Tessarune"), message);
    };
    buildControls();
    bindHandlers();
    if (!arguments.isEmpty())
        DBName = arguments.first();
    session_.setPasswordPrompt(std::move(prompt));
    Catalogue catalogue = buildCatalogue(session_, DBName, settings.TablePasswords);
    FTables = std::move(catalogue.FTables);
    FAllFldNames = std::move(catalogue.FAllFldNames);
    FKeyFldNames = std::move(catalogue.FKeyFldNames);
    FOtherFldNames = std::move(catalogue.FOtherFldNames);
    FIdxNames = std::move(catalogue.FIdxNames);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::bindHandlers()
{
    connect(lbxFldNames, &ListBox::userSelected, this, &TfrmMain::lbxFldNamesClick);
    connect(lbxTblsForFldName, &ListBox::userSelected, this, &TfrmMain::lbxTblsForFldNameClick);
    connect(lbxIdxsForTblForFldName, &ListBox::userSelected, this, &TfrmMain::lbxIdxsForTblForFldNameClick);
    connect(rgFldNameFltrItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgFldNameFltrClick();
    });
    connect(lbxIdxNames, &ListBox::userSelected, this, &TfrmMain::lbxIdxNamesClick);
    connect(lbxTblsForIdxName, &ListBox::userSelected, this, &TfrmMain::lbxTblsForIdxNameClick);
    connect(lbxFldsForTblForIdxName, &ListBox::userSelected, this, &TfrmMain::lbxFldsForTblForIdxNameClick);
    connect(lbxTblNames, &ListBox::userSelected, this, &TfrmMain::lbxTblNamesClick);
    connect(lbxFldsForTblName, &ListBox::userSelected, this, &TfrmMain::lbxFldsForTblNameClick);
    connect(lbxIdxsForTblName, &ListBox::userSelected, this, &TfrmMain::lbxIdxsForTblNameClick);
    connect(lbxFldsForTblName, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        pumFldsForTblName->popup(lbxFldsForTblName->viewport()->mapToGlobal(position));
    });
    connect(pumFldsForTblName, &QMenu::aboutToShow, this, &TfrmMain::pumFldsForTblNamePopup);
    connect(mniSorted, &QAction::triggered, this, &TfrmMain::mniSortedClick);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    lbxFldNames->setEntries(FAllFldNames.names());
    lbxIdxNames->setEntries(FIdxNames.names());
    lbxTblNames->setEntries(FTables.names());
    setWindowTitle(windowTitle() + QStringLiteral(" (") + DBName + QLatin1Char(')'));
}

void TfrmMain::listHandler(std::initializer_list<ListBox*> dependents, const std::function<void()>& body)
{
    guarded([&] {
        BusyCursor busy;
        emptyLists(dependents);
        repaintStep();
        body();
    });
}

const TTable* TfrmMain::selectedTable(const ListBox* list) const
{
    const std::optional<QString> tableName = list->selectedText();
    return tableName ? FTables.find(*tableName) : nullptr;
}

void TfrmMain::showFieldDef(ListBox* target, const TTable& table, const QString& fieldName)
{
    if (const TFieldDef* field = findFieldDef(table.FieldDefs(), fieldName)) {
        QStringList lines;
        FieldDefLines(*field, lines);
        target->addEntries(lines);
    }
}

void TfrmMain::showIndexDef(ListBox* target, const TTable& table, const QString& listedIndexName)
{
    if (const TIndexDef* index = findIndexDef(table.IndexDefs(), indexLookupName(listedIndexName)))
        showIndexBlock(target, *index);
}

void TfrmMain::showIndexBlock(ListBox* target, const TIndexDef& index)
{
    QStringList lines;
    IndexDefLines(index, lines);
    target->addEntries(lines);
}

void TfrmMain::definitionHandler(ListBox* entries, ListBox* tables, ListBox* target, ShowDefinition show)
{
    listHandler({target}, [&] {
        const std::optional<QString> name = entries->selectedText();
        const TTable* table = name ? selectedTable(tables) : nullptr;
        if (table)
            show(target, *table, *name);
    });
}
