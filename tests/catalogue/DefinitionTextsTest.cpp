// The texts that describe one field or one index, and the marker rules.
#include "catalogue/DefinitionTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(DefinitionTexts, FieldBlockHasFiveLines)
{
    // The line already in the list must survive: the function appends and does not clear.
    QStringList lines = {"kept"};
    FieldDefLines({QStringLiteral("CustName"), TFieldType::ftString, 30, true, 4}, lines);
    // An empty name still gives its line, with the space after the colon, so a block has five
    // lines whatever the field holds.
    FieldDefLines({QString(), TFieldType::ftDate, 0, false, 12}, lines);
    EXPECT_EQ(lines,
              QStringList({"kept", "Name: CustName", "DataType: ftString", "Size: 30", "Required: True", "FieldNo: 4",
                           "Name: ", "DataType: ftDate", "Size: 0", "Required: False", "FieldNo: 12"}));
}

TEST(DefinitionTexts, IndexBlockShowsTheMarkerForAnyPrimaryIndex)
{
    using enum TIndexOption;
    struct Case {
        TIndexDef index;
        QStringList lines;
    };
    // The option ixPrimary decides on the marker, not an empty name: the index named PK shows it
    // too. An index without fields keeps its line of two spaces, and an empty option set is
    // written as [].
    const Case cases[] = {
        {{QString(), "CustNo", {ixPrimary}},
         {"Name: <Primary Index>", "Fields:", "  CustNo", "Options:", "  [ixPrimary]"}},
        {{"PK", "A", {ixPrimary, ixDescending}},
         {"Name: <Primary Index>", "Fields:", "  A", "Options:", "  [ixPrimary,ixDescending]"}},
        {{"ByName", "LastName;FirstName", {ixUnique, ixCaseInsensitive}},
         {"Name: ByName", "Fields:", "  LastName;FirstName", "Options:", "  [ixUnique,ixCaseInsensitive]"}},
        {{"plain", "x", {}}, {"Name: plain", "Fields:", "  x", "Options:", "  []"}},
        {{"Expr", QString(), {ixExpression}}, {"Name: Expr", "Fields:", "  ", "Options:", "  [ixExpression]"}},
        {{"All", "a", {ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained}},
         {"Name: <Primary Index>", "Fields:", "  a",
          "Options:", "  [ixPrimary,ixUnique,ixDescending,ixCaseInsensitive,ixExpression,ixNonMaintained]"}},
    };
    for (const Case& c : cases) {
        // A new list for each case, since IndexDefLines is expected to give only the lines of its
        // own index.
        QStringList lines;
        IndexDefLines(c.index, lines);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(DefinitionTexts, SplitIndexFieldsFollowsTheTextToLinesRule)
{
    // A semicolon ends a line rather than parting two. So A; is one line, A;; is A and an empty
    // one, a lone ; is one empty line, and empty text has none. Spaces do not split.
    const std::pair<QString, QStringList> cases[] = {
        {"", {}},
        {"CustNo", {"CustNo"}},
        {"CustNo;OrderNo", {"CustNo", "OrderNo"}},
        {"A;;B", {"A", "", "B"}},
        {";A", {"", "A"}},
        {"A;", {"A"}},
        {";", {""}},
        {"A;;", {"A", ""}},
        {"Order No;Line", {"Order No", "Line"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitIndexFields(text), lines) << text.toStdString();
}

TEST(DefinitionTexts, MarkerRulesAreExactAndCaseSensitive)
{
    EXPECT_EQ(indexListName({"PK", "A", {TIndexOption::ixPrimary}}), kPrimaryIndexMarker);
    EXPECT_EQ(indexListName({"ByName", "A", {}}), QStringLiteral("ByName"));
    // The way back from the list: the marker stands for the empty name. Any other text, even the
    // marker in lower case, is taken as the name of an index.
    EXPECT_EQ(indexLookupName(QStringLiteral("<Primary Index>")), QString());
    EXPECT_EQ(indexLookupName(QStringLiteral("<primary index>")), QStringLiteral("<primary index>"));
    EXPECT_EQ(indexLookupName(QStringLiteral("ByName")), QStringLiteral("ByName"));
}
