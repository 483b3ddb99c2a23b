// Index definitions read from fixture tables: names, fields, options, order.
#include "report/TextReport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Passing no fields reduces the report to its index lines, so the tests compare names, fields,
// options and order in one go.
QStringList indexLines(const Table& table)
{
    return definitionReport({}, table.indexes);
}

} // namespace

TEST(EngineIndexes, PrimaryFirstThenNewestIndexFirstWhateverTheFileKind)
{
    // Builds the same table each time and varies only the word stored with each index, where a
    // higher word means a newer index. The parameters are not in the order of the list below, so
    // each is matched by name.
    const auto orderTable = [](std::uint16_t custNo, std::uint16_t byCustDate, std::uint16_t date,
                               std::uint16_t byNote) {
        TableContents table = makeTable(QStringLiteral("Orders.DB"),
                                        {{"OrderNo", Type::Long, 4},
                                         {"Line", Type::Short, 2},
                                         {"CustNo", Type::Long, 4},
                                         {"Date", Type::Date, 4},
                                         {"Note", Type::Alpha, 20}},
                                        2);
        // An empty name stands for an index on one field that is reported under that field's name.
        // The list is deliberately in none of the expected orders, so returning the indexes as
        // declared would fail.
        table.indexes = {{"ByCustDate", {3, 4}, IndexBits::Unique | IndexBits::Descending, true, byCustDate},
                         {"", {4}, 0, true, date},
                         {"byNote", {5}, IndexBits::CaseInsensitive, true, byNote},
                         {"", {3}, 0, true, custNo}};
        return table;
    };
    const QString primary = QStringLiteral("index: Name= Fields=OrderNo;Line Options=[ixPrimary,ixUnique]");
    const QString custNo = QStringLiteral("index: Name=CustNo Fields=CustNo Options=[]");
    const QString date = QStringLiteral("index: Name=Date Fields=Date Options=[]");
    const QString byCustDate = QStringLiteral(
        "index: Name=ByCustDate Fields=CustNo;Date Options=[ixUnique,ixDescending]");
    const QString byNote = QStringLiteral("index: Name=byNote Fields=Note Options=[ixCaseInsensitive]");
    struct Case {
        const char* what;
        TableContents table;
        QStringList expected;
    };
    // The primary index comes first whatever the words are. In the second case CustNo has 9,
    // byNote 7, ByCustDate 5 and Date 3, which is the order expected. With equal words the file
    // names decide, and .Xnn sorts before .XGn because digits precede letters.
    const Case cases[] = {
        {"equal words keep file-name order", orderTable(0, 0, 0, 0), {primary, custNo, date, byCustDate, byNote}},
        {"an .Xnn newer than the .XGn files", orderTable(9, 5, 3, 7), {primary, custNo, byNote, byCustDate, date}},
        {"an .XGn newer than the .Xnn files", orderTable(4, 5, 6, 12), {primary, byNote, date, byCustDate, custNo}},
    };
    for (const Case& c : cases) {
        TestDatabase db({c.table});
        Session session;
        EXPECT_EQ(indexLines(readTable(session, db.path(), c.table.fileName)), c.expected) << c.what;
    }
}

TEST(EngineIndexes, NonMaintainedIndexOfAKeyedTableEndsInARecordLocator)
{
    TableContents table = makeTable(QStringLiteral("Tree.DB"),
                                    {{"ID", Type::AutoInc, 4}, {"Parent_ID", Type::Long, 4}, {"Name", Type::Alpha, 20}},
                                    1);
    // The index on Name is declared second but expected ahead of Parent_ID_idx. The index that is
    // not maintained must list Parent_ID alone, without the table's key or the locator at the end
    // of its records.
    table.indexes = {{"Parent_ID_idx", {2}, 0, false}, {"", {3}, 0, true}};
    TestDatabase db({table});
    Session session;
    EXPECT_EQ(
        indexLines(readTable(session, db.path(), table.fileName)),
        QStringList({"index: Name= Fields=ID Options=[ixPrimary,ixUnique]", "index: Name=Name Fields=Name Options=[]",
                     "index: Name=Parent_ID_idx Fields=Parent_ID Options=[ixNonMaintained]"}));
}

TEST(EngineIndexes, UnkeyedTableHasNonMaintainedIndexesAndNoPrimary)
{
    // No key count is passed, so the table has no primary key and the report must begin directly
    // with the secondary indexes.
    TableContents table = makeTable(QStringLiteral("Log.DB"), {{"When", Type::Timestamp, 8}, {"Who", Type::Alpha, 10}});
    table.indexes = {{"", {2}, 0, false}, {"ByWhen", {1}, 0, false}};
    TestDatabase db({table});
    Session session;
    EXPECT_EQ(indexLines(readTable(session, db.path(), table.fileName)),
              QStringList({"index: Name=Who Fields=Who Options=[ixNonMaintained]",
                           "index: Name=ByWhen Fields=When Options=[ixNonMaintained]"}));
}

TEST(EngineIndexes, CompanionsMatchWhateverTheirLetterCase)
{
    TableContents table = makeTable(QStringLiteral("Kart.db"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 10}}, 1);
    table.indexes = {{"", {2}, 0, true}};
    table.validity = {{1, true, false}};
    table.writeValidity = true;
    TestDatabase db;
    for (const auto& [name, bytes] : tableFiles(table))
        db.writeFile(name == table.fileName ? name : name.toUpper(), bytes);
    // Another program's file that shares the index name pattern is no index.
    db.writeFile(QStringLiteral("kart.xcf"), QByteArray("gimp xcf file") + QByteArray(200, 'x'));

    Session session;
    const Table read = readTable(session, db.path(), table.fileName);
    EXPECT_EQ(indexLines(read),
              QStringList(
                  {"index: Name= Fields=Id Options=[ixPrimary,ixUnique]", "index: Name=Name Fields=Name Options=[]"}));
    // Shows that the validity file was found under its capital name as well; its one entry,
    // position 1, makes Name required.
    EXPECT_TRUE(read.fields[1].Required);
}
