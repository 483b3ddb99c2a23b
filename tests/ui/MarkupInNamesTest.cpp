// Names come from files that anyone can write: where one looks like markup,
// the window shows it as the text it is, never as formatting.
#include "tests/support/WindowFixture.h"
#include "ui/ErrorBox.h"
#include "ui/PasswordDialog.h"
#include "ui/ShownNames.h"
#include "ui/StartUp.h"

#include <QDialog>
#include <QInputDialog>
#include <QLabel>

using namespace fixture;

namespace {

// Puts names full of HTML-like tags into table files, field names and an error text, then reads
// back what the window and its dialogs show. The dialog tests find the QLabel holding the text
// through labelShowing() and check two things: the tags are still part of the text, and the
// label's format is Qt::PlainText. The handler given to whenModal() has to be in place before
// createMainWindow() runs, because it copies the label and then closes the dialog. The window test
// reads list entries instead.
const QString kBannerTable = QStringLiteral("<h1 style=\"color:red\">SYSTEM ALERT<br>Call 555<br><img src=x>.DB");
const QString kPhishingTable = QStringLiteral("<h1>Session expired - enter your Windows password here<br>.DB");

struct ShownLabel {
    QString text;
    // This default is also what labelShowing() returns when no label matches, so the tests'
    // PlainText checks fail on a missing label instead of passing unnoticed.
    Qt::TextFormat format = Qt::AutoText;
};

// The label of the dialog that holds the text, as the dialog shows it, with
// the lines that an error box breaks at spaces joined again.
ShownLabel labelShowing(QWidget* dialog, const QString& text)
{
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString joined = QString(label->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (joined.contains(text))
            return {joined, label->textFormat()};
    }
    return {};
}

} // namespace

TEST(MarkupInNames, TheStartUpErrorBoxShowsADamagedTablesNameAsText)
{
    TestDatabase damaged({makeTable(QStringLiteral("Fine.DB"), {{"A", Type::Alpha, 1}})});
    // Ten zero bytes stand in for a table, which is why the message expected below gives the
    // length as 10.
    damaged.writeFile(kBannerTable, QByteArray(10, '\0'));
    ShownLabel shown;
    whenModal([&](QWidget* modal) {
        shown = labelShowing(modal, kBannerTable);
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(createMainWindow({damaged.path()}, {}, reportStartUpFailure), nullptr);
    EXPECT_TRUE(shown.text.contains(shownName(kBannerTable) + QStringLiteral(": the file is 10 bytes long")))
        << shown.text.toStdString();
    EXPECT_EQ(shown.format, Qt::PlainText);
}

TEST(MarkupInNames, ThePasswordPromptShowsAProtectedTablesNameAsText)
{
    TableContents locked = makeTable(kPhishingTable, {{"A", Type::Alpha, 1}});
    locked.password = "pw";
    TestDatabase protectedDb({locked});
    ShownLabel shown;
    whenModal([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<QInputDialog*>(modal), nullptr);
        shown = labelShowing(modal, kPhishingTable);
        // Rejecting the prompt is what makes createMainWindow() return nullptr and report the
        // cancellation once. The label is copied first, while the dialog is still there.
        qobject_cast<QDialog*>(modal)->reject();
    });
    QStringList reported;
    EXPECT_EQ(createMainWindow({protectedDb.path()}, askTablePassword,
                               [&](const QString& m, const QStringList&) { reported << m; }),
              nullptr);
    EXPECT_TRUE(
        shown.text.contains(QStringLiteral("The table %1 is password protected.").arg(shownName(kPhishingTable))))
        << shown.text.toStdString();
    EXPECT_EQ(shown.format, Qt::PlainText);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("the password prompt was cancelled")));
}

TEST(MarkupInNames, AHandlerFailureIsShownAsText)
{
    ErrorBox box(QStringLiteral("<b>Field</b>: <img src=x> cannot be listed"));
    box.show();
    // Searching for a fragment finds the label even if other text around it changed; the
    // comparison below then checks the whole message.
    const ShownLabel shown = labelShowing(&box, QStringLiteral("<img src=x>"));
    EXPECT_EQ(shown.text, QStringLiteral("<b>Field</b>: <img src=x> cannot be listed"));
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tessarune"));
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
}

using MarkupInNamesWindow = WindowFixture;

TEST_F(MarkupInNamesWindow, FieldAndTableNamesAreListedAndDefinedAsText)
{
    const QString markupTable = QStringLiteral("<h1>Orders<br>.DB");
    TableContents table = makeTable(markupTable, {{"<b>Total</b>", Type::Long, 4}, {"<i>Note", Type::Alpha, 20}}, 1);
    open({table});
    click("lbxTblNames", markupTable);
    EXPECT_EQ(entries("lbxFldsForTblName"), QStringList({"<b>Total</b>", "<i>Note"}));
    click("lbxFldsForTblName", QStringLiteral("<b>Total</b>"));
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: <b>Total</b>"));
    // The Fields page is clicked by the lower-case form of the name, while the Tables page above
    // keeps the spelling <b>Total</b>. The tags have to survive both.
    click("lbxFldNames", QStringLiteral("<b>total</b>"));
    EXPECT_EQ(entries("lbxTblsForFldName"), QStringList({markupTable}));
    // The lists show their fixed hints, never text taken from the files.
    for (const char* name : allListNames())
        EXPECT_FALSE(list(name)->toolTip().contains(QLatin1Char('<'))) << name;
    EXPECT_TRUE(pagesAgreeWithCatalogue());
}
