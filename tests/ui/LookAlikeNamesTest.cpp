// Names that pass for others or hide what they hold: each one names its own
// table, field or index, and is shown so that it looks like no other and
// leaves the text around it as it is.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/WindowFixture.h"

using LookAlikeNames = WindowFixture;

namespace {

const QChar kIsolate(0x2068);
const QChar kIsolateEnd(0x2069);

QString isolated(const QString& shown)
{
    return kIsolate + shown + kIsolateEnd;
}

} // namespace

TEST_F(LookAlikeNames, EachTableIsListedVisiblyAndShowsItsOwnFields)
{
    if (kPortableFileAccess)
        GTEST_SKIP() << "the portable file access opens no name that is not UTF-8";
    open(lookAlikeTables(), lookAlikeNativeNames());
    const struct {
        QString table; // the name as the engine lists it
        QString shown; // in the list
        QStringList fields;
    } tables[] = {
        {"ABC.DB", "ABC.DB", {"Id", "Name"}},
        {"AB\u200BC.DB", "AB\\u200BC.DB", {"Code", "Name"}},
        {"invoice\u202Egpj.exe.DB", "invoice\\u202Egpj.exe.DB", {"Total", "Sum\x1B]0;x\x07", "Line\n2"}},
        {"caf\\xE8.DB", "caf\\xE8.DB", {"Grave", "Name"}},
        {"caf\\xE9.DB", "caf\\xE9.DB", {"Acute", "Name"}},
        {"GENRE.DB", "GENRE.DB", {"GenreId", "Name"}},
        {"genre.db", "genre.db", {"Code", "NAME"}},
    };
    ListBox* names = list("lbxTblNames");
    ASSERT_EQ(names->count(), int(std::size(tables)));
    for (const auto& table : tables) {
        SCOPED_TRACE(table.shown.toStdString());
        const qsizetype row = names->entries().indexOf(table.table);
        ASSERT_GE(row, 0);
        EXPECT_EQ(names->shownEntries().at(row), table.shown);
        click("lbxTblNames", table.table);
        EXPECT_EQ(entries("lbxFldsForTblName"), table.fields);
        EXPECT_TRUE(pagesAgreeWithCatalogue());
    }

    // A definition box sets the name apart, its control characters spelled out.
    click("lbxTblNames", QStringLiteral("invoice\u202Egpj.exe.DB"));
    click("lbxFldsForTblName", QStringLiteral("Sum\x1B]0;x\x07"));
    EXPECT_EQ(list("lbxFldDefForFldForTblName")->shownEntries().first(),
              QStringLiteral("Name: ") + isolated(QStringLiteral("Sum\\x1B]0;x\\x07")));
    EXPECT_EQ(entries("lbxFldDefForFldForTblName").first(), QStringLiteral("Name: Sum\x1B]0;x\x07"));
    click("lbxTblNames", QStringLiteral("AB\u200BC.DB"));
    click("lbxIdxsForTblName", QStringLiteral("By\x1B[2JName"));
    const QStringList shownIndex = list("lbxIdxDefForIdxForTblName")->shownEntries();
    EXPECT_EQ(shownIndex.value(0), QStringLiteral("Name: ") + isolated(QStringLiteral("By\\x1B[2JName")));
    EXPECT_EQ(shownIndex.value(2), QStringLiteral("  ") + isolated(QStringLiteral("Name")));
    // The non-UTF-8 table keeps its own index file.
    click("lbxTblNames", QStringLiteral("caf\\xE8.DB"));
    EXPECT_EQ(entries("lbxIdxsForTblName"), QStringList({kPrimaryIndexMarker, "ByGraveName"}));
    EXPECT_TRUE(pagesAgreeWithCatalogue());
}
