// The window's controls: names, places, sizes, colours, hints and tab order.
#include "ListBox.h"
#include "PlacementLayout.h"
#include "TfrmMain.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QSize kClientSize(632, 453);
// The page rectangles below are measured within this size: a right-docked list at x 503 with width
// 121 ends at 624, and a full-height one is 425 tall.
const QSize kPageSize(624, 425);
constexpr int kFontPointSize = 8;

// List keeps the usual background of a list; Face gives it the window's colour, used here for the
// lists that show a definition.
enum class Colour { List, Face };

ListBox* makeList(QWidget* parent, const char* name, const char* hint, Colour colour)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(QLatin1String(hint));
    if (colour == Colour::Face) {
        QPalette palette = list->palette();
        // Only the Base role, which item views paint behind their items, is replaced. The palette
        // is a copy, so it takes effect only once it is set back on the list.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        list->setPalette(palette);
    }
    return list;
}

QWidget* makePanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QWidget* makePage(QTabWidget* pages, const char* name, const char* caption)
{
    // Made without a parent because addTab reparents the page into the tab widget, which then owns
    // it. Tabs appear in the order of these calls.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, QLatin1String(caption));
    return page;
}

// Links neighbours pairwise, since setTabOrder takes two widgets at a time: {a, b, c} gives (a,
// b), then (b, c). An empty or one-element list sets nothing. The widgets must already share a
// window, so call this after the page has joined the tab widget.
void chainTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace

// The tab widget must exist before the three page builders run, as each adds its page to it. The
// current page is chosen last, when tsFlds has been set.
void TfrmMain::buildControls()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tessarune"));
    QFont windowFont = font();
    windowFont.setPointSize(kFontPointSize);
    // Child widgets inherit the window's font, so the size set here reaches the controls made
    // later. Starting from font() keeps the family.
    setFont(windowFont);
    resize(kClientSize);

    pgctrlMetaData = new QTabWidget(this);
    pgctrlMetaData->setObjectName(QStringLiteral("pgctrlMetaData"));
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(pgctrlMetaData);

    buildFieldsPage();
    buildIndexesPage();
    buildTablesPage();
    pgctrlMetaData->setCurrentWidget(tsFlds);
}

void TfrmMain::buildFieldsPage()
{
    tsFlds = makePage(pgctrlMetaData, "tsFlds", "Fields");
    lbxFldNames = makeList(tsFlds, "lbxFldNames", "Field name(s) in database", Colour::List);
    lbxTblsForFldName = makeList(tsFlds, "lbxTblsForFldName", "Table(s) using selected field name", Colour::List);
    lbxFldDefForTblForFldName = makeList(tsFlds, "lbxFldDefForTblForFldName", "Definition for selected field", Colour::Face);
    lbxIdxsForTblForFldName = makeList(tsFlds, "lbxIdxsForTblForFldName", "Index(es) on selected field", Colour::List);
    lbxIdxDefForIdxForTblForFldName =
        makeList(tsFlds, "lbxIdxDefForIdxForTblForFldName", "Definition for selected index", Colour::Face);

    rgFldNameFltr = new QGroupBox(tsFlds);
    rgFldNameFltr->setObjectName(QStringLiteral("rgFldNameFltr"));
    rgFldNameFltr->setToolTip(QStringLiteral("Filters for field name(s)"));
    // A button group is no widget and draws nothing; it keeps the radio buttons exclusive and
    // gives them ids, while the group box owns it and shows the frame.
    rgFldNameFltrItems = new QButtonGroup(rgFldNameFltr);
    rgFldNameFltrItems->setExclusive(true);
    auto* itemsLayout = new QVBoxLayout(rgFldNameFltr);
    const QStringList captions = {QStringLiteral("All Fields"), QStringLiteral("'id', 'index', 'key'"),
                                  QStringLiteral("Not 'id', 'index', 'key'")};
    // The caption's position becomes the button's id, so "All Fields" is 0 and the two filters are
    // 1 and 2. Reordering the captions changes what an id selects.
    for (int id = 0; id < captions.size(); ++id) {
        auto* button = new QRadioButton(captions[id], rgFldNameFltr);
        rgFldNameFltrItems->addButton(button, id);
        itemsLayout->addWidget(button);
    }

    auto* layout = new PlacementLayout(tsFlds, kPageSize);
    layout->addWidget(lbxFldNames, Placement::DockLeft, {0, 0, 121, 425});
    layout->addWidget(lbxTblsForFldName, Placement::DockRight, {503, 0, 121, 425});
    // The middle column is stacked by hand: 0 to 97, 104 to 225, 232 to 320, then the filter box
    // from 320 to 425, the page's full height. Changing one height means moving the rectangles
    // below it.
    layout->addWidget(lbxFldDefForTblForFldName, Placement::Floating, {251, 0, 121, 97});
    layout->addWidget(lbxIdxsForTblForFldName, Placement::Floating, {251, 104, 121, 121});
    layout->addWidget(lbxIdxDefForIdxForTblForFldName, Placement::Floating, {227, 232, 169, 88});
    layout->addWidget(rgFldNameFltr, Placement::Floating, {220, 320, 185, 105});
    chainTabOrder({lbxFldNames, lbxTblsForFldName, lbxFldDefForTblForFldName, lbxIdxsForTblForFldName,
                   lbxIdxDefForIdxForTblForFldName, rgFldNameFltr});
}

void TfrmMain::buildIndexesPage()
{
    tsIdxs = makePage(pgctrlMetaData, "tsIdxs", "Indexes");
    lbxIdxNames = makeList(tsIdxs, "lbxIdxNames", "Index name(s) in database", Colour::List);
    lbxTblsForIdxName = makeList(tsIdxs, "lbxTblsForIdxName", "Table(s) using selected index name", Colour::List);
    lbxIdxDefForTblForIdxName = makeList(tsIdxs, "lbxIdxDefForTblForIdxName", "Definition for selected index", Colour::Face);
    lbxFldsForTblForIdxName = makeList(tsIdxs, "lbxFldsForTblForIdxName", "Field(s) in selected index", Colour::List);
    lbxFldDefForFldForTblForIdxName =
        makeList(tsIdxs, "lbxFldDefForFldForTblForIdxName", "Definition for selected field", Colour::Face);

    auto* layout = new PlacementLayout(tsIdxs, kPageSize);
    layout->addWidget(lbxIdxNames, Placement::DockLeft, {0, 0, 121, 425});
    layout->addWidget(lbxTblsForIdxName, Placement::DockRight, {503, 0, 121, 425});
    // The index definition is 169 wide against 121 for the field lists, so it starts at 228 rather
    // than 251 to keep nearly the same centre line.
    layout->addWidget(lbxIdxDefForTblForIdxName, Placement::Floating, {228, 0, 169, 97});
    layout->addWidget(lbxFldsForTblForIdxName, Placement::Floating, {251, 104, 121, 121});
    layout->addWidget(lbxFldDefForFldForTblForIdxName, Placement::Floating, {251, 232, 121, 97});
    chainTabOrder({lbxIdxNames, lbxTblsForIdxName, lbxIdxDefForTblForIdxName, lbxFldsForTblForIdxName,
                   lbxFldDefForFldForTblForIdxName});
}

void TfrmMain::buildTablesPage()
{
    tsTbls = makePage(pgctrlMetaData, "tsTbls", "Tables");
    lbxTblNames = makeList(tsTbls, "lbxTblNames", "Table name(s) in database", Colour::List);

    // The window is the menu's parent for ownership only; a popup menu takes no place in a layout.
    pumFldsForTblName = new QMenu(this);
    pumFldsForTblName->setObjectName(QStringLiteral("pumFldsForTblName"));
    mniSorted = pumFldsForTblName->addAction(QStringLiteral("Sorted"));
    mniSorted->setObjectName(QStringLiteral("mniSorted"));
    // A checkable action flips its own check mark before it emits triggered, so a handler already
    // reads the new state.
    mniSorted->setCheckable(true);

    // Each side column is a platform panel holding two more panels, one for the definition and one
    // for the list, so that a column is docked as one piece and divided inside.
    pnlFldPlatform = makePanel(tsTbls, "pnlFldPlatform");
    pnlFldDef = makePanel(pnlFldPlatform, "pnlFldDef");
    pnlFldList = makePanel(pnlFldPlatform, "pnlFldList");
    lbxFldDefForFldForTblName = makeList(pnlFldDef, "lbxFldDefForFldForTblName", "Definition for selected field", Colour::Face);
    lbxFldsForTblName = makeList(pnlFldList, "lbxFldsForTblName", "Field(s) in selected table", Colour::List);
    // With this policy a right click only emits customContextMenuRequested; the menu does not open
    // unless something connected to that signal shows it.
    lbxFldsForTblName->setContextMenuPolicy(Qt::CustomContextMenu);

    pnlIdxPlatform = makePanel(tsTbls, "pnlIdxPlatform");
    pnlIdxDef = makePanel(pnlIdxPlatform, "pnlIdxDef");
    pnlIdxList = makePanel(pnlIdxPlatform, "pnlIdxList");
    lbxIdxDefForIdxForTblName = makeList(pnlIdxDef, "lbxIdxDefForIdxForTblName", "Definition for selected index", Colour::Face);
    lbxIdxsForTblName = makeList(pnlIdxList, "lbxIdxsForTblName", "Index(es) in selected table", Colour::List);

    auto* page = new PlacementLayout(tsTbls, kPageSize);
    page->addWidget(pnlFldPlatform, Placement::DockLeft, {0, 0, 121, 425});
    // 169 wide to fit the index definition: 455 + 169 = 624, the page's right edge.
    page->addWidget(pnlIdxPlatform, Placement::DockRight, {455, 0, 169, 425});
    page->addWidget(lbxTblNames, Placement::TopAndBottom, {251, 0, 121, 425});

    auto* fieldColumn = new PlacementLayout(pnlFldPlatform, {121, 425});
    // The definition takes the bottom 97 and the list fills the 328 above it, together 425.
    fieldColumn->addWidget(pnlFldDef, Placement::DockBottom, {0, 328, 121, 97});
    fieldColumn->addWidget(pnlFldList, Placement::Fill, {0, 0, 121, 328});
    (new PlacementLayout(pnlFldDef, {121, 97}))->addWidget(lbxFldDefForFldForTblName, Placement::Fill, {0, 0, 121, 97});
    (new PlacementLayout(pnlFldList, {121, 328}))->addWidget(lbxFldsForTblName, Placement::Fill, {0, 0, 121, 328});

    // Same split as the field column, but the index list keeps a width of 121 inside the 169: it
    // starts at 24 and ends at 145, leaving 24 on either side.
    auto* indexColumn = new PlacementLayout(pnlIdxPlatform, {169, 425});
    indexColumn->addWidget(pnlIdxDef, Placement::DockBottom, {0, 328, 169, 97});
    indexColumn->addWidget(pnlIdxList, Placement::Fill, {0, 0, 169, 328});
    (new PlacementLayout(pnlIdxDef, {169, 97}))->addWidget(lbxIdxDefForIdxForTblName, Placement::Fill, {0, 0, 169, 97});
    (new PlacementLayout(pnlIdxList, {169, 328}))
        ->addWidget(lbxIdxsForTblName, Placement::TopRightBottom, {24, 0, 121, 328});

    // The table list comes first although it sits in the middle, since the other four lists depend
    // on the table chosen there. The panels are left out because a plain QWidget takes no keyboard
    // focus by default.
    chainTabOrder({lbxTblNames, lbxFldDefForFldForTblName, lbxFldsForTblName, lbxIdxDefForIdxForTblName,
                   lbxIdxsForTblName});
}
