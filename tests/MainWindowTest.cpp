// The window at start-up: master lists, caption, controls, placement,
// failures before the window is shown and inside handlers.
#include "WindowFixture.h"

#include "catalogue/DefinitionTexts.h"
#include "ui/HandlerSteps.h"
#include "ui/PasswordDialog.h"
#include "ui/PlacementLayout.h"
#include "ui/StartUp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

using namespace fixture;

using MainWindow = WindowFixture;

// Three master lists are filled and the twelve lists that depend on a selection are empty, because
// nothing is selected yet.
TEST_F(MainWindow, OpensWithTheMasterListsFilledAndNothingElse)
{
    open(shopTables());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Tessarune (%1)").arg(db_->path()));
    EXPECT_EQ(window_->DBName(), db_->path());
    EXPECT_EQ(window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"))->currentWidget()->objectName(),
              QStringLiteral("tsFlds"));
    EXPECT_EQ(entries("lbxTblNames"), QStringList({"Customer.DB", "Items.DB", "Log.DB", "Vendors.DB"}));
    // Field names are merged across tables without regard to letter case and shown in small
    // letters. The fixture has 15 fields; CustNo occurs in three tables, once as CUSTNO, and
    // Company in two, which leaves 12 entries. Table names above keep their own spelling.
    EXPECT_EQ(entries("lbxFldNames"), QStringList({"address", "company", "custno", "itemno", "logkey", "no",
                                                   "notes", "odd;part", "orderno", "vendorno", "when", "zone"}));
    // Three tables have a primary index, yet the marker appears once. ByCompany and BYCOMPANY
    // likewise share one entry.
    EXPECT_EQ(entries("lbxIdxNames"), QStringList({kPrimaryIndexMarker, "bycompany", "bycustorder", "odd;part"}));
    for (const char* name : {"lbxTblsForFldName", "lbxFldDefForTblForFldName", "lbxIdxsForTblForFldName",
                             "lbxIdxDefForIdxForTblForFldName", "lbxTblsForIdxName", "lbxIdxDefForTblForIdxName",
                             "lbxFldsForTblForIdxName", "lbxFldDefForFldForTblForIdxName", "lbxFldsForTblName",
                             "lbxFldDefForFldForTblName", "lbxIdxsForTblName", "lbxIdxDefForIdxForTblName"})
        EXPECT_TRUE(entries(name).isEmpty()) << name;
    auto* filter = window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"));
    QStringList captions;
    for (QRadioButton* button : filter->findChildren<QRadioButton*>()) {
        captions << button->text();
        // No filter is chosen at the start, although the field list already shows every name.
        EXPECT_FALSE(button->isChecked());
    }
    EXPECT_EQ(captions, QStringList({"All Fields", "'id', 'index', 'key'", "Not 'id', 'index', 'key'"}));
}

TEST_F(MainWindow, ControlsCarryTheirHints)
{
    // An empty database is enough, because the hints belong to the controls and not to their
    // contents.
    open({});
    const std::pair<const char*, const char*> hints[] = {
        {"lbxFldNames", "Field name(s) in database"},
        {"lbxTblsForFldName", "Table(s) using selected field name"},
        {"lbxIdxsForTblForFldName", "Index(es) on selected field"},
        {"rgFldNameFltr", "Filters for field name(s)"},
        {"lbxIdxDefForTblForIdxName", "Definition for selected index"},
        {"lbxFldsForTblForIdxName", "Field(s) in selected index"},
        {"lbxTblNames", "Table name(s) in database"},
        {"lbxFldsForTblName", "Field(s) in selected table"},
        {"lbxIdxsForTblName", "Index(es) in selected table"},
    };
    for (const auto& [name, hint] : hints)
        EXPECT_EQ(window_->findChild<QWidget*>(QLatin1String(name))->toolTip(), QLatin1String(hint)) << name;
    EXPECT_TRUE(window_->findChild<QWidget*>(QStringLiteral("pnlFldPlatform"))->toolTip().isEmpty());
    // Only the table page's field list has a context menu.
    EXPECT_EQ(list("lbxFldsForTblName")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(list("lbxFldNames")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(MainWindow, ControlsFollowTheirPlacementWhenResized)
{
    open(shopTables());
    window_->resize(900, 700);
    // Lets the resize reach the layouts before the geometry is read.
    QApplication::processEvents();
    const QWidget* page = window_->findChild<QWidget*>(QStringLiteral("tsFlds"));
    const int w = page->width(), h = page->height();
    // The page must really have become wider than its initial 624, or the scaling checks below
    // would prove nothing.
    ASSERT_GT(w, 624);
    EXPECT_EQ(list("lbxFldNames")->geometry(), QRect(0, 0, 121, h));
    EXPECT_EQ(list("lbxTblsForFldName")->geometry(), QRect(w - 121, 0, 121, h));
    // A floating control keeps its size while its centre moves in proportion to the page. On a
    // page 900 wide, x = 251 with width 121 has its centre at 251 + 60 = 311, which scales to
    // 448.6 and rounds to 449, so the left edge lands at 389. The halves are integer divisions and
    // must be cut the same way before and after scaling, or the result would be a pixel off.
    const auto floating = [&](int x, int y, int width, int height) {
        const int cx = int(std::lround(double(x + width / 2) * w / 624));
        const int cy = int(std::lround(double(y + height / 2) * h / 425));
        return QRect(cx - width / 2, cy - height / 2, width, height);
    };
    EXPECT_EQ(list("lbxIdxsForTblForFldName")->geometry(), floating(251, 104, 121, 121));
    EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("rgFldNameFltr"))->geometry(), floating(220, 320, 185, 105));

    // The Tables page is brought to the front, and pending events handled, before its controls are
    // measured.
    window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"))->setCurrentIndex(2);
    QApplication::processEvents();
    // This list is centred like a floating control across the page but fills its whole height, so
    // just the x of the floating result is used.
    EXPECT_EQ(list("lbxTblNames")->geometry(), QRect(floating(251, 0, 121, 425).x(), 0, 121, h));
    EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("pnlIdxPlatform"))->geometry(), QRect(w - 169, 0, 169, h));
    EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("pnlFldDef"))->geometry(), QRect(0, h - 97, 121, 97));
    // The list gives up the 97 pixels that the definition panel takes at the bottom; both are
    // measured within their own parent.
    EXPECT_EQ(list("lbxFldsForTblName")->geometry(), QRect(0, 0, 121, h - 97));
    EXPECT_EQ(list("lbxIdxsForTblName")->geometry(), QRect(24, 0, 121, h - 97));
}

// With the current size equal to the initial one, each kind of placement must give back its
// initial rectangle. For the floating case the centre is 227 + 84 = 311, scaled by 624/624, so the
// left edge stays 227. A rounding slip would show here as a control that shifts before any resize.
TEST(Placement, InitialGeometryIsKeptAtTheInitialSize)
{
    const QSize size(624, 425);
    const QRect all(QPoint(0, 0), size);
    EXPECT_EQ(PlacementLayout::place(Placement::Floating, {227, 232, 169, 88}, size, all, size), QRect(227, 232, 169, 88));
    EXPECT_EQ(PlacementLayout::place(Placement::TopAndBottom, {251, 0, 121, 425}, size, all, size), QRect(251, 0, 121, 425));
    EXPECT_EQ(PlacementLayout::place(Placement::DockRight, {503, 0, 121, 425}, size, all, size), QRect(503, 0, 121, 425));
    EXPECT_EQ(PlacementLayout::place(Placement::TopRightBottom, {24, 0, 121, 328}, {169, 328}, {0, 0, 169, 328},
                                     {169, 328}),
              QRect(24, 0, 121, 328));
}

TEST_F(MainWindow, CursorIsTheDefaultAfterAHandlerFails)
{
    open({});
    // The exception unwinds through busy, so its destructor runs before guarded handles the
    // failure. guarded must not let the exception out, and it passes the message to the failure
    // report, which the fixture collects in failures_.
    window_->guarded([] {
        BusyCursor busy;
        throw std::runtime_error("the list cannot take another entry");
    });
    // A null override cursor means that none is left on the application's cursor stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(failures_, QStringList({"the list cannot take another entry"}));
}

TEST(StartUp, FailuresAreReportedAndNoWindowIsMade)
{
    TestDatabase damaged({makeTable(QStringLiteral("Fine.DB"), {{"A", Type::Alpha, 1}})});
    damaged.writeFile(QStringLiteral("Broken.DB"), QByteArray(10, '\0'));
    Table locked = makeTable(QStringLiteral("Locked.DB"), {{"A", Type::Alpha, 1}});
    locked.password = "pw";
    TestDatabase protectedDb({locked});
    // Holds the same ten-byte damage as the first database, but under a name that starts with a
    // tilde. Start-up must succeed here, although the session itself does list such names.
    TestDatabase hiddenFaults({makeTable(QStringLiteral("Ok.DB"), {{"A", Type::Alpha, 1}})});
    hiddenFaults.writeFile(QStringLiteral("~Broken.DB"), QByteArray(10, '\0'));

    // An empty optional is how a prompt says that the user cancelled.
    const auto cancel = [](const QString&, bool) { return std::optional<QString>(); };
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case failures[] = {
        {{"NoSuchAlias"}, "\"NoSuchAlias\" is not a known alias"},
        {{damaged.path(), "ignored"}, "Broken.DB: the file is 10 bytes long"},
        {{protectedDb.path()}, "Locked.DB: the password prompt was cancelled"},
    };
    // Each failure must give a null window and exactly one report, so the user sees neither a
    // half-made window nor a series of messages.
    for (const Case& failure : failures) {
        QStringList reported;
        const auto window = createMainWindow(failure.arguments, cancel, [&](const QString& m) { reported << m; });
        EXPECT_EQ(window, nullptr);
        // Stops here on a wrong count, because first() below needs a non-empty list.
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported.first().contains(QLatin1String(failure.message))) << reported.first().toStdString();
    }
    QStringList reported;
    const auto window = createMainWindow({hiddenFaults.path()}, cancel, [&](const QString& m) { reported << m; });
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(reported.isEmpty());
}

// An empty argument list falls back to the UserData alias. It is not defined in this setting, so
// the message naming it shows which name was looked up.
TEST(StartUp, WithoutArgumentsTheUserDataAliasIsInspected)
{
    TestDatabase db;
    QStringList reported;
    EXPECT_EQ(createMainWindow({}, {}, [&](const QString& m) { reported << m; }), nullptr);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("\"UserData\" is not a known alias")));
}

TEST(PasswordPrompt, IsMaskedNamesTheTableAndCanBeCancelled)
{
    QString label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // Must be called before askTablePassword, which blocks until its dialog closes. The timer
    // fires inside the dialog's own event loop, reads what the user would see and then closes it.
    // accept is captured by value because the parameter is gone by the time the timer fires.
    const auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // Leaves just this callback when it fails, not the test.
            ASSERT_NE(dialog, nullptr);
            label = dialog->labelText();
            echo = dialog->textEchoMode();
            dialog->setTextValue(QStringLiteral("s3cret"));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(true);
    EXPECT_EQ(askTablePassword(QStringLiteral("Payroll.DB"), false), QStringLiteral("s3cret"));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_TRUE(label.contains(QStringLiteral("Payroll.DB")));
    // The flag is false for a first attempt; passing true below adds the sentence about the wrong
    // password.
    EXPECT_FALSE(label.contains(QStringLiteral("wrong")));
    answer(true);
    askTablePassword(QStringLiteral("Payroll.DB"), true);
    EXPECT_TRUE(label.contains(QStringLiteral("That password is wrong."))) << label.toStdString();
    answer(false);
    // Text was typed before the dialog was rejected, and it must still not be returned.
    EXPECT_EQ(askTablePassword(QStringLiteral("Payroll.DB"), false), std::nullopt);
}
