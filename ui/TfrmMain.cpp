#include "TfrmMain.h"

#include "ErrorBox.h"
#include "FieldsPage.h"
#include "IndexesPage.h"
#include "PageControlStyle.h"
#include "TablesPage.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/TSession.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QSize kClientSize(632, 453);
constexpr int kFontPointSize = 8;

} // namespace

QString databaseToRead(const QString& DBName, const Settings& settings)
{
    const QFileInfo info(DBName);
    if (info.isFile()) {
        if (extensionOf(DBName).compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
            throw EngineError(QStringLiteral("%1 is not a Paradox table (a *.DB file). Give a table's file, the folder "
                                             "that holds the tables, or an alias.")
                                  .arg(DBName),
                              {DBName});
        return info.absolutePath();
    }
    const bool namesFolder = DBName.contains(QLatin1Char('/')) || DBName.contains(QLatin1Char('\\'))
                             || DBName.contains(QLatin1Char(':'));
    // A bare name is an alias; one that is no alias but a folder here is
    // most likely meant as that folder.
    if (!namesFolder && !settings.directoryOfAlias(DBName) && info.isDir()) {
        const QString folder = QStringLiteral("./") + DBName;
        throw EngineError(QStringLiteral("\"%1\" is not a known alias, but there is a folder of that name here. To "
                                         "open the folder, give it as %2.")
                              .arg(DBName, folder),
                          {DBName, folder});
    }
    return DBName;
}

TfrmMain::TfrmMain(const QString& DBName, const Settings& settings, PasswordPrompt prompt) : DBName_(DBName)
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

    TSession session(settings);
    session.setPasswordPrompt(std::move(prompt));
    catalogue_ = buildCatalogue(session, databaseToRead(DBName_, settings));
    notes_ = settings.notes + catalogue_.notes;
}

TfrmMain::~TfrmMain() = default;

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
    tsFlds->showAllFieldNames();
    tsIdxs->showAllIndexNames();
    tsTbls->showAllTableNames();
    setWindowTitle(windowTitle() + QStringLiteral(" (") + DBName_ + QLatin1Char(')'));
}
