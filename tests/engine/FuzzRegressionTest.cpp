// Inputs the fuzzers found troublesome, kept so that they stay handled.
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fixture;

// A damaged header whose 255 field names are all empty made every name be
// retried from "_1" upwards: quadratic work per table. Each repeat now goes
// on from the counter the previous one reached.
TEST(FuzzRegression, ManyRepeatedNamesAreNumberedInOrder)
{
    TableContents table = makeTable(QStringLiteral("Blank.DB"), std::vector<Field>(255, Field{"", Type::Alpha, 1}));
    TestDatabase db({table});
    Session session;
    const Table read = readTable(session, db.path(), table.fileName);
    ASSERT_EQ(read.fields.size(), 255u);
    EXPECT_EQ(read.fields[0].Name, QString());
    EXPECT_EQ(read.fields[1].Name, QStringLiteral("_1"));
    EXPECT_EQ(read.fields[254].Name, QStringLiteral("_254"));
}
