// The window at start-up: master lists, caption, controls, placement,
// failures before the window is shown and inside handlers.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/SqliteDatabase.h"
#include "tests/support/WindowFixture.h"
#include "ui/BusyCursor.h"
#include "ui/ErrorBox.h"
#include "ui/PasswordDialog.h"
#include "ui/PlacementLayout.h"
#include "ui/ShownNames.h"
#include "ui/StartUp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <map>
#include <tuple>

using namespace fixture;

using MainWindow = WindowFixture;

namespace {

// True only when the variable reads exactly "1.5"; unset or "1.50" gives false. It reads the
// environment rather than the ratio Qt settled on, so the process started by runAgainAtOneAndAHalf
// can recognise itself and does not start another one.
bool atOneAndAHalf()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("1.5");
}

// Qt takes the scale factor once, at start: the current test runs again in
// a process of its own, at a scale of 1.5.
void runAgainAtOneAndAHalf()
{
    // The filter below is built from the test that is running, so this can only be called from
    // inside a test body: between tests current_test_info() returns null.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // insert replaces a scale factor inherited from the parent's environment, and leaves the rest
    // of that environment as it was.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    scaled.setProcessEnvironment(environment);
    // With both channels merged, readAll returns what the child wrote to its error channel too, so
    // a failure message from it reaches the parent's report.
    scaled.setProcessChannelMode(QProcess::MergedChannels);
    // For a test such as EveryRowShowsItsWholeText this gives
    // --gtest_filter=MainWindow.EveryRowShowsItsWholeText, which selects that one test in the same
    // executable.
    scaled.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=%1.%2")
                      .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    // Waits up to a minute; a child that could not be started also ends up here as false. The
    // assertion leaves only this helper, and a caller that does not return goes on with its own
    // checks.
    ASSERT_TRUE(scaled.waitForFinished(60000));
    const QString output = QString::fromUtf8(scaled.readAll());
    EXPECT_EQ(scaled.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough on its own: a test that skips itself also exits with 0, but then
    // the summary counts no passed test.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

} // namespace

// Pins the state before any selection: the three master lists are filled from the whole database,
// the field page is in front, and whatever depends on a selection is empty.
TEST_F(MainWindow, OpensWithTheMasterListsFilledAndNothingElse)
{
    open(shopTables());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Tessarune (%1)").arg(db_->path()));
    EXPECT_EQ(window_->DBName(), db_->path());
    EXPECT_EQ(window_->findChild<QTabWidget*>(QStringLiteral("pgctrlMetaData"))->currentWidget()->objectName(),
              QStringLiteral("tsFlds"));
    EXPECT_EQ(entries("lbxTblNames"), QStringList({"Customer.DB", "Items.DB", "Log.DB", "Vendors.DB"}));
    // The master list folds field names to lower case and holds each once, while a table's own
    // list keeps the table's spelling: "zone" here is "Zone" among the fields of Vendors.DB.
    // Clicks in the tests below must use the spelling of the list they go to.
    EXPECT_EQ(entries("lbxFldNames"),
              QStringList({"address", "company", "custno", "itemno", "logkey", "no", "notes", "odd;part", "orderno",
                           "vendorno", "when", "zone"}));
    // The marker for primary indexes stands ahead of the named ones, which follow in sorted order.
    EXPECT_EQ(entries("lbxIdxNames"), QStringList({kPrimaryIndexMarker, "bycompany", "bycustorder", "odd;part"}));
    // Each of these is filled by a selection made in another list, so an entry here would mean
    // that something was selected at start-up.
    for (const char* name : {"lbxTblsForFldName", "lbxFldDefForTblForFldName", "lbxIdxsForTblForFldName",
                             "lbxIdxDefForIdxForTblForFldName", "lbxTblsForIdxName", "lbxIdxDefForTblForIdxName",
                             "lbxFldsForTblForIdxName", "lbxFldDefForFldForTblForIdxName", "lbxFldsForTblName",
                             "lbxFldDefForFldForTblName", "lbxIdxsForTblName", "lbxIdxDefForIdxForTblName"})
        EXPECT_TRUE(entries(name).isEmpty()) << name;
    auto* filter = window_->findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"));
    QStringList captions;
    // findChildren returns the buttons in child order, so the comparison of captions also pins the
    // order of the three filters. None is checked, although the list shows the names unfiltered.
    for (QRadioButton* button : filter->findChildren<QRadioButton*>()) {
        captions << button->text();
        EXPECT_FALSE(button->isChecked());
    }
    EXPECT_EQ(captions, QStringList({"All Fields", "'id', 'index', 'key'", "Not 'id', 'index', 'key'"}));
}

TEST_F(MainWindow, ControlsCarryTheirHints)
{
    // An empty database will do, since the hints belong to the controls and not to what they list.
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
    // A screen reader names every list by its hint, so no two sound alike.
    QStringList accessibleNames;
    for (const char* name : allListNames()) {
        EXPECT_EQ(list(name)->accessibleName(), list(name)->toolTip()) << name;
        accessibleNames << list(name)->accessibleName();
    }
    // QString compares null and empty as equal, so this one check covers a list without a name of
    // either kind. It also rules out a missing hint, as each name was just found equal to its
    // hint.
    EXPECT_FALSE(accessibleNames.contains(QString()));
    // Only the table page's field list has a context menu.
    EXPECT_EQ(list("lbxFldsForTblName")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(list("lbxFldNames")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

// Takes one window through three sizes and compares the page areas and the geometry of the
// controls with fixed numbers, not with results of PlacementLayout, so that an error in its
// arithmetic cannot hide in the expectation.
TEST_F(MainWindow, ControlsFollowTheirPlacementWhenResized)
{
    // Rectangles in the control's parent, worked out by hand from the control
    // tables: the page area is the window less a 4-pixel border and a 24-pixel
    // tab row; docked controls take their strip, floating ones keep their size
    // with their centre at the same fraction of the page.
    struct Placed {
        const char* control;
        // Relative to the parent, so a list that fills its panel starts at 0, 0 wherever the panel
        // stands.
        QRect geometry;
    };
    struct WindowSize {
        QSize window;
        QRect pageArea; // in the window
        std::vector<Placed> controls;
    };
    // Worked through for 900 x 700: the page is 900 - 8 = 892 by 700 - 28 = 672. A right dock of
    // 121 starts at 892 - 121 = 771. lbxFldDefForTblForFldName has its centre at 311.5 of 624,
    // which becomes 445.3 of 892, so its left edge is 445.3 - 60.5, rounded to 385. The definition
    // panels keep their 97 pixels at the bottom, which leaves 672 - 97 = 575 to the lists above.
    // At a page height of 272 the same box's centre moves from 48.5 to 31.0, hence the top of -17.
    const WindowSize sizes[] = {
        {{632, 453},
         {4, 24, 624, 425},
         {{"lbxFldNames", {0, 0, 121, 425}},
          {"lbxTblsForFldName", {503, 0, 121, 425}},
          {"lbxFldDefForTblForFldName", {251, 0, 121, 97}},
          {"lbxIdxsForTblForFldName", {251, 104, 121, 121}},
          {"lbxIdxDefForIdxForTblForFldName", {227, 232, 169, 88}},
          {"rgFldNameFltr", {220, 320, 185, 105}},
          {"lbxIdxNames", {0, 0, 121, 425}},
          {"lbxTblsForIdxName", {503, 0, 121, 425}},
          {"lbxIdxDefForTblForIdxName", {228, 0, 169, 97}},
          {"lbxFldsForTblForIdxName", {251, 104, 121, 121}},
          {"lbxFldDefForFldForTblForIdxName", {251, 232, 121, 97}},
          {"lbxTblNames", {251, 0, 121, 425}},
          {"pnlFldPlatform", {0, 0, 121, 425}},
          {"pnlFldDef", {0, 328, 121, 97}},
          {"lbxFldDefForFldForTblName", {0, 0, 121, 97}},
          {"pnlFldList", {0, 0, 121, 328}},
          {"lbxFldsForTblName", {0, 0, 121, 328}},
          {"pnlIdxPlatform", {455, 0, 169, 425}},
          {"pnlIdxDef", {0, 328, 169, 97}},
          {"lbxIdxDefForIdxForTblName", {0, 0, 169, 97}},
          {"pnlIdxList", {0, 0, 169, 328}},
          {"lbxIdxsForTblName", {24, 0, 121, 328}}}},
        {{900, 700},
         {4, 24, 892, 672},
         {{"lbxFldNames", {0, 0, 121, 672}},
          {"lbxTblsForFldName", {771, 0, 121, 672}},
          {"lbxFldDefForTblForFldName", {385, 28, 121, 97}},
          {"lbxIdxsForTblForFldName", {385, 199, 121, 121}},
          {"lbxIdxDefForIdxForTblForFldName", {361, 392, 169, 88}},
          {"rgFldNameFltr", {354, 536, 185, 105}},
          {"lbxIdxNames", {0, 0, 121, 672}},
          {"lbxTblsForIdxName", {771, 0, 121, 672}},
          {"lbxIdxDefForTblForIdxName", {362, 28, 169, 97}},
          {"lbxFldsForTblForIdxName", {385, 199, 121, 121}},
          {"lbxFldDefForFldForTblForIdxName", {385, 395, 121, 97}},
          {"lbxTblNames", {385, 0, 121, 672}},
          {"pnlFldPlatform", {0, 0, 121, 672}},
          {"pnlFldDef", {0, 575, 121, 97}},
          {"lbxFldDefForFldForTblName", {0, 0, 121, 97}},
          {"pnlFldList", {0, 0, 121, 575}},
          {"lbxFldsForTblName", {0, 0, 121, 575}},
          {"pnlIdxPlatform", {723, 0, 169, 672}},
          {"pnlIdxDef", {0, 575, 169, 97}},
          {"lbxIdxDefForIdxForTblName", {0, 0, 169, 97}},
          {"pnlIdxList", {0, 0, 169, 575}},
          {"lbxIdxsForTblName", {24, 0, 121, 575}}}},
        // Smaller than at the start: the floating boxes keep their size, and
        // the page cuts off what reaches past its top.
        {{400, 300},
         {4, 24, 392, 272},
         {{"lbxFldNames", {0, 0, 121, 272}},
          {"lbxTblsForFldName", {271, 0, 121, 272}},
          {"lbxFldDefForTblForFldName", {135, -17, 121, 97}},
          {"lbxIdxsForTblForFldName", {135, 45, 121, 121}},
          {"lbxIdxDefForIdxForTblForFldName", {111, 133, 169, 88}},
          {"rgFldNameFltr", {104, 186, 185, 105}},
          {"lbxIdxNames", {0, 0, 121, 272}},
          {"lbxTblsForIdxName", {271, 0, 121, 272}},
          {"lbxIdxDefForTblForIdxName", {112, -17, 169, 97}},
          {"lbxFldsForTblForIdxName", {135, 45, 121, 121}},
          {"lbxFldDefForFldForTblForIdxName", {135, 131, 121, 97}},
          {"lbxTblNames", {135, 0, 121, 272}},
          {"pnlFldPlatform", {0, 0, 121, 272}},
          {"pnlFldDef", {0, 175, 121, 97}},
          {"lbxFldDefForFldForTblName", {0, 0, 121, 97}},
          {"pnlFldList", {0, 0, 121, 175}},
          {"lbxFldsForTblName", {0, 0, 121, 175}},
          {"pnlIdxPlatform", {223, 0, 169, 272}},
          {"pnlIdxDef", {0, 175, 169, 97}},
          {"lbxIdxDefForIdxForTblName", {0, 0, 169, 97}},
          {"pnlIdxList", {0, 0, 169, 175}},
          {"lbxIdxsForTblName", {24, 0, 121, 175}}}},
    };
    // The same window is resized each time, from larger to smaller as well. Positions must
    // therefore follow from the initial geometry: if each were derived from the previous one,
    // rounding would add up and show at the last size.
    open(shopTables());
    for (const WindowSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.window.width()) + " x " + std::to_string(size.window.height()));
        window_->resize(size.window);
        // Layout work that the resize has queued must be done before any geometry is read.
        QApplication::processEvents();
        // If the window did not take the size, for example because a minimum size held it back,
        // none of the rectangles below would mean anything, so the test stops here.
        ASSERT_EQ(window_->size(), size.window);
        for (int page = 0; page < pages()->count(); ++page) {
            QWidget* pageWidget = pages()->widget(page);
            // A tab widget lays out only its current page and hidden ones keep their old size, so
            // each page is brought to the front before it is measured.
            showPageOf(pageWidget->findChild<ListBox*>());
            // The page's own position is relative to a container inside the tab widget; mapTo
            // turns it into window coordinates, in which pageArea is given.
            EXPECT_EQ(QRect(pageWidget->mapTo(window_.get(), QPoint(0, 0)), pageWidget->size()), size.pageArea)
                << pageWidget->objectName().toStdString();
        }
        for (const Placed& placed : size.controls) {
            const auto* control = window_->findChild<QWidget*>(QLatin1String(placed.control));
            showPageOf(control);
            EXPECT_EQ(control->geometry(), placed.geometry) << placed.control;
        }
    }
}

// Compares painted pixels instead of palettes, so it holds whichever way a box comes by its
// colour.
TEST_F(MainWindow, DefinitionBoxesTakeTheColourOfThePageTheyStandOn)
{
    open(shopTables());
    // Where each page shows itself: a point no control covers.
    const std::pair<const char*, QPoint> pageSurfaces[] = {
        {"tsFlds", {180, 20}}, {"tsIdxs", {180, 20}}, {"tsTbls", {180, 20}}};
    const std::pair<const char*, const char*> boxes[] = {
        {"tsFlds", "lbxFldDefForTblForFldName"}, {"tsFlds", "lbxIdxDefForIdxForTblForFldName"},
        {"tsIdxs", "lbxIdxDefForTblForIdxName"}, {"tsIdxs", "lbxFldDefForFldForTblForIdxName"},
        {"tsTbls", "lbxFldDefForFldForTblName"}, {"tsTbls", "lbxIdxDefForIdxForTblName"}};
    // The counter-check: one ordinary list on each page that must differ from the page. Without it
    // the test would also pass if everything were painted in one colour.
    const std::pair<const char*, const char*> lists[] = {
        {"tsFlds", "lbxIdxsForTblForFldName"}, {"tsIdxs", "lbxFldsForTblForIdxName"}, {"tsTbls", "lbxTblNames"}};
    // Brings the page forward, grabs the whole window and reads one pixel. The point is in the
    // widget's coordinates: it is mapped to the window and then scaled to image pixels. With the
    // page at 4, 24 and a ratio of 1.5, the point 180, 20 becomes 184, 44 in the window and 276,
    // 66 in the image.
    const auto colourAt = [&](const char* pageName, const QWidget* widget, QPoint point) {
        auto* page = window_->findChild<QWidget*>(QLatin1String(pageName));
        showPageOf(page->findChild<ListBox*>());
        const QImage image = window_->grab().toImage();
        return image.pixelColor(widget->mapTo(window_.get(), point) * image.devicePixelRatio());
    };
    for (const auto& [pageName, surface] : pageSurfaces) {
        auto* page = window_->findChild<QWidget*>(QLatin1String(pageName));
        const QColor pageColour = colourAt(pageName, page, surface);
        for (const auto& [boxPage, box] : boxes) {
            if (QLatin1String(boxPage) == QLatin1String(pageName)) {
                ListBox* definitionBox = list(box);
                // Nothing is selected, so the definition boxes are empty and their centre shows
                // background, not text. The viewport is sampled rather than the box, which keeps
                // the frame out of it.
                EXPECT_EQ(colourAt(pageName, definitionBox->viewport(), definitionBox->viewport()->rect().center()),
                          pageColour)
                    << box;
            }
        }
        for (const auto& [listPage, name] : lists) {
            if (QLatin1String(listPage) == QLatin1String(pageName)) {
                ListBox* ordinary = list(name);
                // Five pixels in from the bottom left corner: the four table names end far above
                // it and the other two lists are empty, so no text is hit.
                const QPoint emptyPart(5, ordinary->viewport()->height() - 5);
                EXPECT_NE(colourAt(pageName, ordinary->viewport(), emptyPart), pageColour) << name;
            }
        }
    }
}

// Fills each list with a name that does not fit, then checks that rows and scroll range follow the
// widest entry.
TEST_F(MainWindow, EntriesAndDefinitionLinesAreShownWholeAndScrollSideways)
{
    // Names far wider than their lists, after short ones: every row must be
    // as wide as the widest, not as the first.
    TableContents contracts = makeTable(
        QStringLiteral("Contract_registry_2024.DB"),
        {{"Id", Type::Long, 4}, {"broj_ugovora_popravka_xy", Type::Alpha, 40}, {"broj_ugovora_pop", Type::Alpha, 40}},
        1);
    // Fields are given by number, counted from 1: {2, 3} are the two long names, so the index
    // leads to both of them.
    contracts.indexes = {{"by_broj_ugovora_popravka", {2, 3}, 0, true}};
    // A.DB supplies the short entry that sorts ahead of the long table name. A width taken from
    // the first row alone would then be too small.
    open({makeTable(QStringLiteral("A.DB"), {{"Id", Type::Long, 4}}), contracts});
    // The order matters, as each click fills the list that the next one uses: on the field page
    // from field to table to index, then the same on the index page, then on the table page. The
    // last click on each path fills a definition box, so that no list is left empty for the loop
    // below.
    click("lbxFldNames", "broj_ugovora_popravka_xy");
    click("lbxTblsForFldName", "Contract_registry_2024.DB");
    click("lbxIdxsForTblForFldName", "by_broj_ugovora_popravka");
    click("lbxIdxNames", "by_broj_ugovora_popravka");
    click("lbxTblsForIdxName", "Contract_registry_2024.DB");
    click("lbxFldsForTblForIdxName", "broj_ugovora_popravka_xy");
    click("lbxTblNames", "Contract_registry_2024.DB");
    click("lbxFldsForTblName", "broj_ugovora_popravka_xy");
    click("lbxIdxsForTblName", "by_broj_ugovora_popravka");

    for (const char* name : allListNames()) {
        ListBox* shown = list(name);
        showPageOf(shown);
        // An empty list would pass the loop over its rows without checking anything.
        ASSERT_GT(shown->count(), 0) << name;
        // Elided text would fit any width and make the scroll bar needless, while hiding the end
        // of the name.
        EXPECT_EQ(shown->textElideMode(), Qt::ElideNone) << name;
        int widest = 0;
        for (int row = 0; row < shown->count(); ++row) {
            const QString text = shown->item(row)->text();
            const int width = shown->fontMetrics().horizontalAdvance(text);
            widest = std::max(widest, width);
            EXPECT_GE(shown->visualItemRect(shown->item(row)).width(), width) << name << ": " << text.toStdString();
        }
        // Checks the test data, not the list: if all entries fitted, the scroll range could be 0
        // and the next check would still pass.
        ASSERT_GT(widest, shown->viewport()->width()) << name << " holds no entry wider than itself";
        // The range must reach the end of the widest entry: one of 160 pixels in a viewport of 117
        // needs at least 43.
        EXPECT_GE(shown->horizontalScrollBar()->maximum(), widest - shown->viewport()->width()) << name;
    }
}

namespace {

// The height of the line that the text takes in the font, rounded up to
// whole pixels as the list's rows are.
int lineHeight(const QString& text, const QFont& font)
{
    // A text layout picks substitute fonts for letters that the given font lacks, and its line is
    // as tall as the tallest font used. QFontMetrics::height() would know only the given font.
    QTextLayout layout(text, font);
    layout.beginLayout();
    // The line is given no width, so endLayout lays it out unbroken. The height is valid only
    // after that, which is why it is read last. A height of 17.3 is returned as 18.
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return qCeil(line.height());
}

// The rows of the image, in its own pixels, that hold anything but its
// background (its most frequent colour), cut out whole.
QImage inkRows(const QImage& image)
{
    // Counts the pixels of each colour. The image must have at least one pixel, since the largest
    // entry of an empty map could not be dereferenced below.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                                return a.second < b.second;
                            })->first;
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                // The first row with ink is set once, the last is moved on by every further one. A
                // single differing pixel settles a row, hence the break.
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    // With ink in rows 3 to 14 this copies 14 - 3 + 1 = 12 rows from row 3, at full width, so
    // horizontal positions are kept. Blank rows between inked ones stay in. An image of one colour
    // gives a null image.
    return first < 0 ? QImage() : image.copy(0, first, image.width(), last - first + 1);
}

// A list of one entry that can also paint that entry, as it paints its
// rows, into a rectangle with room to spare.
class OneEntryList : public ListBox {
public:
    // The caller passes the font of a list in the main window, so that the row is tested with the
    // font used there and not with the default of a window of its own.
    explicit OneEntryList(const QString& text, const QFont& font)
    {
        setFont(font);
        setFocusPolicy(Qt::NoFocus); // no focus frame around the entry
        resize(300, 120);
        addEntry(text);
    }

    // Paints the entry through the list's own delegate, but with the whole viewport as its
    // rectangle, so that a row that is too low cannot cut anything off. The text may sit at
    // another height than in the list, so compare the result only through inkRows.
    QImage paintedWithRoom() const
    {
        const QSize size = viewport()->size();
        // The image is allocated in device pixels and then told its ratio, so that the painter
        // works in the list's coordinates at the sharpness of the screen: a width of 300 takes 450
        // pixels at 1.5.
        QImage image(size * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio());
        image.fill(viewport()->palette().color(QPalette::Base));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // Must come after initViewItemOption, which fills in the font, palette and state but also
        // sets the rectangle to that of the widget.
        option.rect = QRect(QPoint(0, 0), size);
        itemDelegate()->paint(&painter, option, model()->index(0, 0));
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

// Compares row heights with the height of the laid-out text, in each list and for each row, since
// a row's height may depend on the letters in it.
TEST_F(MainWindow, EveryRowIsAsTallAsTheLineItsTextIsPaintedIn)
{
    // There is no return here: the checks run at 1.5 in a second process and also at the scale of
    // this one. In that second process the condition is false, so it goes straight to the checks.
    if (!atOneAndAHalf())
        runAgainAtOneAndAHalf();
    // Underscores and descenders reach below the line's baseline.
    TableContents films = makeTable(
        QStringLiteral("kino_film.DB"),
        {{"FILM_KOD", Type::Long, 4}, {"GENRE_KOD", Type::Alpha, 4}, {"jaggy_query", Type::Alpha, 12}}, 1);
    films.indexes = {{"by_genre_kod", {2}, 0, true}};
    open({films});
    // Lower case in the master list, but GENRE_KOD further down where the clicks go to a table's
    // own fields.
    click("lbxFldNames", "genre_kod");
    click("lbxTblsForFldName", "kino_film.DB");
    click("lbxIdxsForTblForFldName", "by_genre_kod");
    click("lbxIdxNames", "by_genre_kod");
    click("lbxTblsForIdxName", "kino_film.DB");
    click("lbxFldsForTblForIdxName", "GENRE_KOD");
    click("lbxTblNames", "kino_film.DB");
    click("lbxFldsForTblName", "GENRE_KOD");
    click("lbxIdxsForTblName", "by_genre_kod");

    for (const char* name : allListNames()) {
        ListBox* shown = list(name);
        showPageOf(shown);
        ASSERT_GT(shown->count(), 0) << name;
        for (int row = 0; row < shown->count(); ++row) {
            const QString text = shown->item(row)->text();
            // A list paints each entry isolated (ShownNames.h).
            EXPECT_GE(shown->visualItemRect(shown->item(row)).height(), lineHeight(isolated(text), shown->font()))
                << name << ": " << text.toStdString();
        }
    }
}

// Compares pixels where the test before compares heights: the entry as the list shows it must
// equal the same entry painted with room to spare.
TEST_F(MainWindow, EveryRowShowsItsWholeText)
{
    if (!atOneAndAHalf())
        runAgainAtOneAndAHalf();
    open({});
    const QFont font = list("lbxFldNames")->font();
    // Underscores and descenders below the baseline, letters of other
    // scripts, which may come from fonts of their own.
    const char* const texts[] = {"_",
                                 "GENRE_KOD",
                                 "film_genre",
                                 "jaggy_query",
                                 "Qj|",
                                 "\u9867\u5BA2_\u30DE\u30B9\u30BF\u30FC",
                                 "\u0628\u064A\u0627\u0646_\u0627\u062A",
                                 "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC_\u03B3"};
    for (const char* text : texts) {
        OneEntryList shown(QString::fromUtf8(text), font);
        shown.show();
        // The row is grabbed only after the window is on the screen, so that its layout and scale
        // are final.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        const QImage inRow = inkRows(shown.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        const QImage withRoom = inkRows(shown.paintedWithRoom());
        // Nothing painted at all would give two null images, which compare as equal; this keeps
        // that from passing.
        ASSERT_FALSE(withRoom.isNull()) << text;
        // Checked ahead of the full comparison because it says more when it fails: a row that cuts
        // off an underscore has fewer rows of ink.
        EXPECT_EQ(inRow.height(), withRoom.height()) << text;
        // Both images are as wide as the viewport, so text that is shifted sideways also counts as
        // a difference.
        EXPECT_TRUE(inRow == withRoom) << text << ": the row shows other pixels than the entry has";
    }
}

TEST(Placement, InitialGeometryIsKeptAtTheInitialSize)
{
    const QSize size(624, 425);
    const QRect all(QPoint(0, 0), size);
    EXPECT_EQ(PlacementLayout::place(Placement::Floating, {227, 232, 169, 88}, size, all, size),
              QRect(227, 232, 169, 88));
    EXPECT_EQ(PlacementLayout::place(Placement::TopAndBottom, {251, 0, 121, 425}, size, all, size),
              QRect(251, 0, 121, 425));
    EXPECT_EQ(PlacementLayout::place(Placement::DockRight, {503, 0, 121, 425}, size, all, size),
              QRect(503, 0, 121, 425));
    // Here the parent is a panel 169 wide rather than a page: 24 + 121 leaves 24 free at the
    // right.
    EXPECT_EQ(
        PlacementLayout::place(Placement::TopRightBottom, {24, 0, 121, 328}, {169, 328}, {0, 0, 169, 328}, {169, 328}),
        QRect(24, 0, 121, 328));
}

TEST_F(MainWindow, CursorIsTheDefaultAfterAHandlerFails)
{
    open({});
    // The exception leaves the handler while BusyCursor is alive, so the cursor is put back by its
    // destructor during unwinding. guarded must not let the exception through, and hands its text
    // on once.
    window_->guarded([] {
        BusyCursor busy;
        throw std::runtime_error("the list cannot take another entry");
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(failures_, QStringList({"the list cannot take another entry"}));
}

// Runs createMainWindow on bad input of several kinds: each gives a null window and a single
// report. Then come inputs with similar faults beside them that must still open.
TEST(StartUp, FailuresAreReportedAndNoWindowIsMade)
{
    TestDatabase damaged({makeTable(QStringLiteral("Fine.DB"), {{"A", Type::Alpha, 1}})});
    damaged.writeFile(QStringLiteral("Broken.DB"), QByteArray(10, '\0'));
    TableContents locked = makeTable(QStringLiteral("Locked.DB"), {{"A", Type::Alpha, 1}});
    locked.password = "pw";
    TestDatabase protectedDb({locked});
    // The same ten zero bytes as in Broken.DB, but under a name that starts with "~": there they
    // must not stop the folder from opening.
    TestDatabase hiddenFaults({makeTable(QStringLiteral("Ok.DB"), {{"A", Type::Alpha, 1}})});
    hiddenFaults.writeFile(QStringLiteral("~Broken.DB"), QByteArray(10, '\0'));

    // A table whose file broke off after its header: the header counts two blocks that are not there.
    TestDatabase cut({makeTable(QStringLiteral("Cut.DB"), {{"A", Type::Alpha, 1}})});
    QByteArray cutBytes = cut.readFile(QStringLiteral("Cut.DB"));
    cutBytes[0x0A] = cutBytes[0x0C] = 2;
    cut.writeFile(QStringLiteral("Cut.DB"), cutBytes);
    damaged.writeFile(QStringLiteral("notes.txt"), "not a table\n");
    // Other programs' files under the table extension, beside a table.
    TestDatabase foreign({makeTable(QStringLiteral("Fine.DB"), {{"A", Type::Alpha, 1}})});
    // A real database written by SQLite itself. run gives back the error text, so an empty result
    // means that the file is there.
    SqliteDatabase sqlite;
    ASSERT_EQ(sqlite.run(QStringLiteral("CREATE TABLE films (genre_kod INTEGER); VACUUM INTO '%1/notatable.db';")
                             .arg(foreign.path())),
              QString());
    // The 8 + 504 = 512 bytes keep this case apart from Broken.DB, which is refused for its length
    // of 10 bytes.
    foreign.writeFile(QStringLiteral("Thumbs.db"),
                      QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    // A bare name that is no alias but a folder where the program starts.
    const QString startFolder = QDir::currentPath();
    QTemporaryDir here;
    QDir(here.path()).mkdir(QStringLiteral("kinodemo"));
    // The current folder belongs to the whole process, so it is set back once the bare name has
    // been tried and before the temporary folder is removed at the end of the test.
    QDir::setCurrent(here.path());

    // Answers each password prompt as a user who cancels does: an empty optional is no password,
    // which differs from an empty password.
    const auto cancel = [](const QString&, bool) { return std::optional<QString>(); };
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // The messages are matched as parts of the report, because paths that differ from run to run
    // may stand around them. The second case passes an extra argument, which must not change the
    // outcome, and Locked.DB must fail alike whether its folder or its file is given.
    const Case failures[] = {
        {{"NoSuchAlias"}, "\"NoSuchAlias\" is not a known alias"},
        {{damaged.path(), "ignored"}, "Broken.DB: the file is 10 bytes long"},
        {{protectedDb.path()}, "Locked.DB: the password prompt was cancelled"},
        {{cut.path()}, "Cut.DB: the file is cut short"},
        {{damaged.path() + QStringLiteral("/notes.txt")}, "/notes.txt is not a Paradox table"},
        {{foreign.path() + QStringLiteral("/notatable.db")},
         "/notatable.db: an SQLite database, not a Paradox table. Give a table's file, the folder that holds the "
         "tables, or an alias."},
        {{foreign.path() + QStringLiteral("/Thumbs.db")}, "/Thumbs.db: an OLE compound file"},
        {{protectedDb.path() + QStringLiteral("/Locked.DB")}, "Locked.DB: the password prompt was cancelled"},
        {{"kinodemo"}, "there is a folder of that name here. To open the folder, give it as ./kinodemo."},
    };
    for (const Case& failure : failures) {
        QStringList reported;
        const auto window = createMainWindow(failure.arguments, cancel,
                                             [&](const QString& m, const QStringList&) { reported << m; });
        EXPECT_EQ(window, nullptr);
        // One start gives one report, even where the folder holds more than one file. It is an
        // assertion because first() below needs an entry.
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported.first().contains(QLatin1String(failure.message))) << reported.first().toStdString();
    }
    QDir::setCurrent(startFolder);
    // A temporary table's file, and a table's file beside other programs'
    // files, open their folders.
    for (const QString& opened : {hiddenFaults.path(), hiddenFaults.path() + QStringLiteral("/~Broken.DB"),
                                  foreign.path() + QStringLiteral("/Fine.DB")}) {
        QStringList reported;
        const auto window = createMainWindow({opened}, cancel,
                                             [&](const QString& m, const QStringList&) { reported << m; });
        ASSERT_NE(window, nullptr) << opened.toStdString();
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        window->show();
        // Exactly one table is listed: neither the "~" file nor the two foreign files beside
        // Fine.DB may appear.
        EXPECT_EQ(window->findChild<ListBox*>(QStringLiteral("lbxTblNames"))->entries().size(), 1)
            << opened.toStdString();
    }
}

// Unlike a damaged table file, a folder with a table's name does not stop the start: the window
// opens and the matter goes into its notes.
TEST(StartUp, AFolderNamedLikeATableIsLeftOutWithANote)
{
    TestDatabase db({makeTable(QStringLiteral("Ok.DB"), {{"A", Type::Alpha, 1}})});
    QDir(db.path()).mkdir(QStringLiteral("Dir.DB"));
    QStringList reported;
    // The password prompt can be left empty, as no table here has a password.
    const auto window = createMainWindow({db.path()}, {}, [&](const QString& m, const QStringList&) { reported << m; });
    ASSERT_NE(window, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->notes(), QStringList({"Dir.DB: it is a directory, not a table file; left out"}));
    window->show();
    EXPECT_EQ(window->findChild<ListBox*>(QStringLiteral("lbxTblNames"))->entries(), QStringList({"Ok.DB"}));
}

TEST(StartUp, WithoutArgumentsTheUserDataAliasIsInspected)
{
    TestDatabase db;
    QStringList reported;
    // The report shows which alias was tried: with no arguments the name "UserData" is looked up,
    // and as it is not defined here the message must name it.
    EXPECT_EQ(createMainWindow({}, {}, [&](const QString& m, const QStringList&) { reported << m; }), nullptr);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("\"UserData\" is not a known alias")));
}

TEST(PasswordPrompt, IsMaskedNamesTheTableAndCanBeCancelled)
{
    QString label;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // Has to be called before each prompt. The prompt blocks in an event loop of its own, and the
    // timer set here fires inside that loop, where it notes the label and echo mode, types the
    // password and closes the dialog.
    const auto answer = [&](bool accept) {
        // accept is captured by value because answer has returned by the time the timer fires;
        // label and echo belong to the test and outlive it.
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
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
    EXPECT_FALSE(label.contains(QStringLiteral("wrong")));
    answer(true);
    // The second argument says that an earlier answer was wrong; only then may the label say so,
    // as the check before this one shows.
    askTablePassword(QStringLiteral("Payroll.DB"), true);
    EXPECT_TRUE(label.contains(QStringLiteral("That password is wrong."))) << label.toStdString();
    // The table's name stands apart from the words around it, its invisible characters spelled out.
    answer(true);
    askTablePassword(QStringLiteral("Pay\u202Eroll.DB"), false);
    EXPECT_TRUE(label.contains(QStringLiteral("The table \u2068Pay\\u202Eroll.DB\u2069 is password protected.")))
        << label.toStdString();
    answer(false);
    // The text was typed before the dialog was rejected, so this also shows that a cancelled
    // prompt does not hand over what was entered.
    EXPECT_EQ(askTablePassword(QStringLiteral("Payroll.DB"), false), std::nullopt);
}

TEST(StartUp, TheUnknownAliasBoxKeepsPathsWholeOnTheirLines)
{
    const QString settingsFile = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tessarune/Tessarune.conf");
    QStringList lines;
    // These start out as the opposite of what is expected, so the checks below fail if the box
    // never came up.
    bool wraps = true;
    Qt::TextFormat format = Qt::AutoText;
    // Registered before createMainWindow, which blocks while the box is open. accept() closes the
    // box and lets that call return.
    whenModal([&](QWidget* modal) {
        auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        lines = label->text().split(QLatin1Char('\n'));
        wraps = label->wordWrap();
        format = label->textFormat();
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(createMainWindow({QStringLiteral("NoSuchAlias")}, {}, reportStartUpFailure), nullptr);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(wraps) << "the label would break lines after any \"/\"";
    ASSERT_GT(lines.size(), 1) << "a long message is broken into lines";
    // The full path of the settings file must be found within a single line, which fails if a
    // break falls anywhere inside it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(settingsFile);
    })) << lines.join(QLatin1Char('\n')).toStdString();
    // Joining with spaces undoes the line breaks, so the sentence is found wherever it was broken.
    EXPECT_TRUE(
        lines.join(QLatin1Char(' '))
            .contains(QStringLiteral("\"%1\" is not a known alias.").arg(shownName(QStringLiteral("NoSuchAlias")))));
}

TEST(ErrorBox, BreaksLinesAtSpacesOnlyAndKeepsLongWordsWhole)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/srv/paradox/a/folder/name/far/wider/than/one/line/of/the/box/Tessarune.conf");
    const QString text = QStringLiteral("Define it in the [Aliases] section of %1 or give the directory that holds the "
                                        "tables instead.\nA second paragraph stays one.")
                             .arg(path);
    // The width is measured from the opening words in the current font, so the text breaks at the
    // same place whatever font the machine has.
    const int width = metrics.horizontalAdvance(QStringLiteral("Define it in the [Aliases] section"));
    const QStringList lines = breakAtSpaces(text, metrics, width).split(QLatin1Char('\n'));
    // Breaking may only turn spaces into line ends: with those turned back, no character may be
    // lost, added or moved.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    EXPECT_TRUE(lines.contains(path)) << "the path stands whole on a line of its own";
    EXPECT_TRUE(lines.contains(QStringLiteral("A second paragraph stays one.")));
    for (const QString& line : lines) {
        // A line without a space is a single word, and may be wider than the box because it must
        // not be broken; the path is such a line.
        if (line.contains(QLatin1Char(' '))) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        }
    }
    // At least five: the opening words fill the width, "of" fits neither with them nor with the
    // path, the path has its own line, then come the rest of the sentence and the second
    // paragraph.
    EXPECT_GT(lines.size(), 4);
}

// The name begins with right-to-left letters and contains spaces, so it tests both that the
// breaking treats a shown name as one word and that it does not turn the sentence around.
TEST(ErrorBox, KeepsANameWithSpacesWholeAndTheSentenceLeftToRight)
{
    const QFontMetrics metrics(QApplication::font());
    const QString name = shownName(QStringLiteral("\u05e9\u05dc\u05d5\u05dd and more words of one long table name.DB"));
    const QString message = name + QStringLiteral(": the file is cut short, and this sentence runs on");
    // Narrower than the name, so the name would be broken at its spaces if it were handled like
    // ordinary text.
    const int width = metrics.horizontalAdvance(QStringLiteral("the file is cut short"));
    const QStringList lines = breakAtSpaces(message, metrics, width).split(QLatin1Char('\n'));
    // The colon stays with the name, since no space stands between them.
    EXPECT_EQ(lines.first(), name + QLatin1Char(':')) << "the name stands whole on its line";

    ErrorBox box(message);
    box.show();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // Qt lays each line out in the direction of its first letter, inside
    // isolates or not: every line must begin left to right.
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        // Finds the first character with a strong direction. Isolate marks, digits and punctuation
        // are passed over, as they do not decide the direction of a line.
        const auto letter = std::find_if(line.begin(), line.end(), [](QChar c) {
            return c.direction() == QChar::DirL || c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        });
        ASSERT_NE(letter, line.end()) << line.toStdString();
        // The name's own first letter is right-to-left, so on its line a left-to-right character
        // has to come before it.
        EXPECT_EQ(letter->direction(), QChar::DirL) << line.toStdString();
    }
    EXPECT_TRUE(label->text().contains(name));
}

// Looks for the frame at both sides of each list in a grab of the whole window, at a scale where a
// line one pixel wide covers one and a half.
TEST_F(MainWindow, ListsKeepWholeFramesAtAScaleOfOneAndAHalf)
{
    // Returns, unlike the two row tests above: the arithmetic below is only meant for 1.5, so
    // there is nothing to check at another scale.
    if (!atOneAndAHalf())
        return runAgainAtOneAndAHalf();
    open(shopTables());
    click("lbxTblNames", QStringLiteral("Vendors.DB"));
    click("lbxFldsForTblName", QStringLiteral("Zone"));
    for (const char* name : allListNames()) {
        ListBox* box = list(name);
        showPageOf(box);
        // The whole window, as the screen gets it: a box that stands at an
        // odd pixel starts half-way into a pixel of the screen.
        const QImage image = window_->grab().toImage();
        // The factors of 1.5 below rest on this; had Qt rounded the ratio, the wrong columns would
        // be read.
        ASSERT_EQ(image.devicePixelRatio(), 1.5);
        const QRect placed(box->mapTo(window_.get(), QPoint(0, 0)), box->size());
        // A list at the odd position 255 starts at 382.5, taken as column 382.
        const int left = int(placed.left() * 1.5);
        // right() is the last column inside, so the edge is one further: a list 121 wide at 255
        // has right() at 375, and 376 * 1.5 - 1 = 563 is its last column in the image.
        const int right = int((placed.right() + 1) * 1.5) - 1;
        // Down each side the frame shows in one of the two outermost pixel
        // columns (where a line of 1.5 pixels lands), unlike what lies inside.
        for (const auto& [outer, next, inner] :
             {std::tuple{left, left + 1, left + 5}, std::tuple{right, right - 1, right - 5}}) {
            // Starts and ends four pixels from the corners, to keep the frame's top and bottom
            // lines out of the samples, and looks at every seventh row.
            for (int y = int(placed.top() * 1.5) + 4; y < int((placed.bottom() + 1) * 1.5) - 4; y += 7) {
                const QColor inside = image.pixelColor(inner, y);
                // One of the two columns is enough, as the line may land in either; the test fails
                // only where both look like the inside.
                EXPECT_TRUE(image.pixelColor(outer, y) != inside || image.pixelColor(next, y) != inside)
                    << name << " has no frame at " << outer << ", " << y;
            }
        }
    }
}
