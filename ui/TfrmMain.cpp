/*
 * Builds the main window around a catalogue it takes over, and fills its tabs when the window is
 * first shown. The constructor routes handler failures to an error box, then makes three pages
 * that are given the same catalogue and error boundary. The first show event has the pages list
 * their names and adds the database name to the caption.
 */
#include "TfrmMain.h"

#include "ErrorBox.h"
#include "FieldsPage.h"
#include "IndexesPage.h"
#include "PageControlStyle.h"
#include "TablesPage.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QSize kClientSize(632, 453);
constexpr int kFontPointSize = 8;

} // namespace

TfrmMain::TfrmMain(const QString& DBName, Catalogue catalogue) : DBName_(DBName), catalogue_(std::move(catalogue))
{
    boundary_.setReport([this](const QString& message) { showErrorBox(message, this); });
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tessarune"));
    QFont windowFont = font();
    windowFont.setPointSize(kFontPointSize);
    setFont(windowFont);
    resize(kClientSize);

    pgctrlMetaData = new QTabWidget(this);
    pgctrlMetaData->setObjectName(QStringLiteral("pgctrlMetaData"));
    auto* pageControlStyle = new PageControlStyle;
    // QWidget::setStyle takes no ownership, so the tab widget is made the style's parent and
    // deletes it.
    pageControlStyle->setParent(pgctrlMetaData);
    pgctrlMetaData->setStyle(pageControlStyle);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(pgctrlMetaData);
    tsFlds = new FieldsPage(catalogue_, boundary_);
    tsIdxs = new IndexesPage(catalogue_, boundary_);
    tsTbls = new TablesPage(catalogue_, boundary_);
    pgctrlMetaData->addTab(tsFlds, QStringLiteral("Fields"));
    pgctrlMetaData->addTab(tsIdxs, QStringLiteral("Indexes"));
    pgctrlMetaData->addTab(tsTbls, QStringLiteral("Tables"));
    pgctrlMetaData->setCurrentWidget(tsFlds);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events recur after a hide; without the flag the caption would gain another database
    // name.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    tsFlds->showAllFieldNames();
    tsIdxs->showAllIndexNames();
    tsTbls->showAllTableNames();
    setWindowTitle(windowTitle() + QStringLiteral(" (") + DBName_ + QLatin1Char(')'));
}
