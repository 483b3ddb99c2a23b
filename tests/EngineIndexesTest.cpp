// Index definitions read from fixture tables: names, fields, options, order.
#include "TestDatabase.h"

#include "engine/DefinitionReport.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The empty field list keeps field lines out of the report, leaving one line per index to compare.
QStringList indexLines(const TTable& table)
{
    return definitionReport({}, table.IndexDefs());
}

} // namespace

// Covers the order and the naming together. An index defined without a name takes the name of its
// field, so {"", {4}} is listed as Date and {"", {3}} as CustNo.
TEST(EngineIndexes, PrimaryFirstThenSingleFieldByNumberThenNamedBySuffix)
{
    Table table = makeTable(QStringLiteral("Orders.DB"),
                            {{"OrderNo", Type::Long, 4}, {"Line", Type::Short, 2}, {"CustNo", Type::Long, 4},
                             {"Date", Type::Date, 4}, {"Note", Type::Alpha, 20}},
                            2);
    // Deliberately out of the expected order: the index on field 4 is defined before the one on
    // field 3, and a named index comes before both. The result must still list CustNo, then Date,
    // then the two named ones, so definition order cannot pass for the right answer.
    table.indexes = {{"ByCustDate", {3, 4}, IndexBits::Unique | IndexBits::Descending, true},
                     {"", {4}, 0, true},
                     {"byNote", {5}, IndexBits::CaseInsensitive, true},
                     {"", {3}, 0, true}};
    TestDatabase db({table});
    TSession session;
    EXPECT_EQ(indexLines(readTable(session, db.path(), table.fileName)),
              QStringList({"index: Name= Fields=OrderNo;Line Options=[ixPrimary,ixUnique]",
                           "index: Name=CustNo Fields=CustNo Options=[]",
                           "index: Name=Date Fields=Date Options=[]",
                           "index: Name=ByCustDate Fields=CustNo;Date Options=[ixUnique,ixDescending]",
                           "index: Name=byNote Fields=Note Options=[ixCaseInsensitive]"}));
}

// Without a key count the table has no primary index, so the list starts directly with the unnamed
// index on field 2, shown as Who. The false at the end of each definition is what appears as
// ixNonMaintained.
TEST(EngineIndexes, UnkeyedTableHasNonMaintainedIndexesAndNoPrimary)
{
    Table table = makeTable(QStringLiteral("Log.DB"), {{"When", Type::Timestamp, 8}, {"Who", Type::Alpha, 10}});
    table.indexes = {{"", {2}, 0, false}, {"ByWhen", {1}, 0, false}};
    TestDatabase db({table});
    TSession session;
    EXPECT_EQ(indexLines(readTable(session, db.path(), table.fileName)),
              QStringList({"index: Name=Who Fields=Who Options=[ixNonMaintained]",
                           "index: Name=ByWhen Fields=When Options=[ixNonMaintained]"}));
}

TEST(EngineIndexes, CompanionsMatchWhateverTheirLetterCase)
{
    Table table = makeTable(QStringLiteral("Kart.db"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 10}}, 1);
    table.indexes = {{"", {2}, 0, true}};
    // This position counts from zero, unlike the field numbers of an index: 1 is Name here, as the
    // check on FieldDefs()[1] at the end shows.
    table.validity = {{1, true, false}};
    table.writeValidity = true;
    TestDatabase db;
    // The table keeps its own spelling while the companions are written in capitals, so a lookup
    // that joins the table's base name and an extension letter for letter would miss them on a
    // file system that tells case apart.
    for (const auto& [name, bytes] : tableFiles(table))
        db.writeFile(name == table.fileName ? name : name.toUpper(), bytes);
    // Another program's file that shares the index name pattern is no index.
    db.writeFile(QStringLiteral("kart.xcf"), QByteArray("gimp xcf file") + QByteArray(200, 'x'));

    TSession session;
    const TTable read = readTable(session, db.path(), table.fileName);
    // Two lines prove both halves: the index companion was found under its capital name, and the
    // foreign file neither added an index nor made the read fail.
    EXPECT_EQ(indexLines(read), QStringList({"index: Name= Fields=Id Options=[ixPrimary,ixUnique]",
                                             "index: Name=Name Fields=Name Options=[]"}));
    // Required comes from the validity file, so this shows that it too was found under its capital
    // name.
    EXPECT_TRUE(read.FieldDefs()[1].Required);
}
