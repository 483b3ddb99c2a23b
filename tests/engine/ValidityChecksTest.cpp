// Validity checks and referential integrity read from fixture tables: every
// kind of value, pictures, lookups, links in both directions, and files that
// cannot be used.
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Builds tables with validity files, writes them out as a test database and compares what
// readTable() returns with what was put in. Tests share no state: each has its own TestDatabase
// and Session, and the database must exist before the session reads it. One test sends many kinds
// of value through the value slots of a check, two read rules and links from sound files, and the
// last edits the validity file between encoding and writing. Stored checks are read from
// Table::validity, while Required on the table's fields is the conclusion drawn from them.
struct ValueCase {
    const char* what;
    Field field;
    QByteArray stored;
    FieldValue expected;
};

} // namespace

TEST(ValidityChecks, EveryKindOfValueIsDecodedIntoItsFieldsKind)
{
    // Stored values are given in their on-disk form and must come back as the field's own kind.
    // Short, long and autoincrement all decode to 64-bit integers, hence the casts. Four zero
    // bytes are a stored check whose value is blank, which differs from having no check. The date
    // -3 has no calendar date to decode to, so its four bytes must be kept as an UndecodedValue.
    // For decimals the field's third number is the count of decimals: 2 for -12.30, 0 for 7.
    const ValueCase cases[] = {
        {"short", {"S", Type::Short, 2}, encodeShort(-23), std::int64_t(-23)},
        {"long", {"I", Type::Long, 4}, encodeLong(12632256), std::int64_t(12632256)},
        {"negative long", {"I", Type::Long, 4}, encodeLong(-5), std::int64_t(-5)},
        {"autoincrement", {"Auto", Type::AutoInc, 4}, encodeLong(102), std::int64_t(102)},
        {"number", {"N", Type::Number, 8}, encodeNumber(-0.31), -0.31},
        {"money", {"M", Type::Money, 8}, encodeNumber(100.0), 100.0},
        {"date", {"D", Type::Date, 4}, encodeDate(QDate(2002, 1, 1)), QDate(2002, 1, 1)},
        {"time", {"T", Type::Time, 4}, encodeTime(QTime(14, 8, 12, 140)), QTime(14, 8, 12, 140)},
        {"timestamp",
         {"TS", Type::Timestamp, 8},
         encodeTimestamp(QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1))),
         QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC)},
        {"logical true", {"L", Type::Logical, 1}, encodeLogical(true), true},
        {"logical false", {"L", Type::Logical, 1}, encodeLogical(false), false},
        {"decimal", {"BCD", Type::Bcd, 2}, encodeBcd("-12.30", 2), DecimalValue{QStringLiteral("-12.30")}},
        {"whole decimal", {"BCD", Type::Bcd, 0}, encodeBcd("7", 0), DecimalValue{QStringLiteral("7")}},
        {"text in the table's code page",
         {"A", Type::Alpha, 10},
         encodeAlpha("Caf\xe9", 10),
         QString::fromUtf8("Café")},
        {"bytes", {"Y", Type::Bytes, 3}, QByteArray("\x01\x02\x03", 3), QByteArray("\x01\x02\x03", 3)},
        {"blank", {"I", Type::Long, 4}, QByteArray(4, '\0'), BlankValue{}},
        {"a date before year 1", {"D", Type::Date, 4}, encodeLong(-3), UndecodedValue{encodeLong(-3)}},
    };
    for (const ValueCase& c : cases) {
        // The field under test stands second, so its index is 1 both in the entry written below
        // and in the checks read back.
        TableContents table = makeTable(QStringLiteral("Kinds.DB"), {{"Id", Type::Long, 4}, c.field}, 1);
        // The same bytes serve as minimum, maximum and default, so one row covers all three slots.
        table.validity = {{1, false, false, c.stored, c.stored, c.stored}};
        table.writeValidity = true;
        TestDatabase db({table});
        Session session;
        const Table read = readTable(session, db.path(), table.fileName);
        // Stops the test here if the file was rejected, because the list of checks is then empty
        // and index 1 does not exist.
        ASSERT_EQ(read.validity.status, ValidityStatus::Current)
            << c.what << ": " << read.validity.problem.toStdString();
        const FieldChecks& checks = read.validity.fields.at(1);
        // The expected optional holds a value even in the blank row, so a check that got lost
        // cannot pass as a blank one.
        EXPECT_EQ(checks.minimum, std::optional(c.expected)) << c.what;
        EXPECT_EQ(checks.maximum, std::optional(c.expected)) << c.what;
        EXPECT_EQ(checks.defaultValue, std::optional(c.expected)) << c.what;
    }
}

TEST(ValidityChecks, PicturesLookupsAndTheRequiredRule)
{
    TableContents table = makeTable(QStringLiteral("Orders.DB"),
                                    {{"OrderNo", Type::AutoInc, 4},
                                     {"Zip", Type::Alpha, 10},
                                     {"Genre", Type::Short, 2},
                                     {"Note", Type::Memo, 20},
                                     {"Qty", Type::Short, 2}},
                                    1);
    // An entry starts with the field index, counted from 0, and the required mark; minimum,
    // maximum, default, picture, lookup table and lookup flags follow after a second flag. Empty
    // braces store no value. Field 4 gives only its bounds, 1 and 99, so no default may be read
    // back for it.
    table.validity = {{0, true},
                      {1, true, false, {}, {}, {}, "#####[-####]"},
                      {2, true, false, {}, {}, encodeShort(0), {}, "GENRE.DB", 0x03},
                      {3, true},
                      {4, false, false, encodeShort(1), encodeShort(99)}};
    table.writeValidity = true;
    TestDatabase db({table});
    Session session;
    const Table read = readTable(session, db.path(), table.fileName);
    ASSERT_EQ(read.validity.status, ValidityStatus::Current);

    // The mark and the rule are checked apart: markedRequired repeats the file, while Required
    // also depends on the field's type and default.
    EXPECT_TRUE(read.validity.fields[0].markedRequired);
    EXPECT_FALSE(read.fields[0].Required) << "an autoincrement field is never required";
    EXPECT_EQ(read.validity.fields[1].picture, QStringLiteral("#####[-####]"));
    EXPECT_TRUE(read.fields[1].Required);
    // Must be an assertion, since the next lines dereference the lookup. Its flags were written as
    // 0x03, two bits set, so both switches have to be on.
    ASSERT_TRUE(read.validity.fields[2].lookup);
    EXPECT_EQ(read.validity.fields[2].lookup->table, QStringLiteral("GENRE.DB"));
    EXPECT_TRUE(read.validity.fields[2].lookup->fillAllFields);
    EXPECT_TRUE(read.validity.fields[2].lookup->help);
    // The default stored for this field is 0, which counts as a default and not as a missing one.
    EXPECT_FALSE(read.fields[2].Required) << "a required field with a default is not required";
    EXPECT_TRUE(read.fields[3].Required) << "a memo can be required";
    // The type is spelled out because deduction from the number would give an optional integer
    // instead of an optional FieldValue.
    EXPECT_EQ(read.validity.fields[4].minimum, std::optional<FieldValue>(std::int64_t(1)));
    EXPECT_EQ(read.validity.fields[4].maximum, std::optional<FieldValue>(std::int64_t(99)));
    EXPECT_FALSE(read.validity.fields[4].defaultValue);
    EXPECT_FALSE(read.fields[4].Required);
}

TEST(ValidityChecks, ReferentialIntegrityInBothDirections)
{
    TableContents master = makeTable(QStringLiteral("Genre.DB"), {{"Id", Type::Short, 2}, {"Name", Type::Alpha, 20}},
                                     1);
    // Field numbers in links count from 1, unlike the entry indexes above: {3} is Genre, the third
    // field of Film.DB. Extra.DB here and Other.DB below are never created, so reading a link must
    // not depend on the table it names.
    master.details = {{"RI_GENRE", "Film.DB", {3}, "Genre"}, {"RI_OTHER", "Extra.DB", {1}, ""}};
    master.writeValidity = true;
    TableContents detail = makeTable(QStringLiteral("Film.DB"),
                                     {{"Id", Type::Long, 4}, {"Title", Type::Alpha, 30}, {"Genre", Type::Short, 2}}, 1);
    detail.masters = {{"RI_GENRE", "genre.db", {3}, {1}, "Genre", true}, {"RI_KEEP", "Other.DB", {1}, {1}, "", false}};
    detail.writeValidity = true;
    TestDatabase db({master, detail});
    Session session;

    const Table film = readTable(session, db.path(), detail.fileName);
    ASSERT_EQ(film.validity.masters.size(), 2u);
    const MasterLink& link = film.validity.masters[0];
    EXPECT_EQ(link.name, QStringLiteral("RI_GENRE"));
    // The name comes back as stored, in lower case, although the file itself was written as
    // Genre.DB.
    EXPECT_EQ(link.masterTable, QStringLiteral("genre.db"));
    EXPECT_EQ(link.detailFields, std::vector<int>({3}));
    EXPECT_EQ(link.masterFields, std::vector<int>({1}));
    EXPECT_EQ(link.index, QStringLiteral("Genre"));
    // The last value of a master entry picks the rule: true is read as Cascade, false as Prohibit.
    EXPECT_EQ(link.update, UpdateRule::Cascade);
    EXPECT_EQ(film.validity.masters[1].update, UpdateRule::Prohibit);
    EXPECT_TRUE(film.validity.details.empty());

    const Table genre = readTable(session, db.path(), master.fileName);
    EXPECT_EQ(genre.validity.masterKey, std::vector<int>({1}));
    ASSERT_EQ(genre.validity.details.size(), 2u);
    EXPECT_EQ(genre.validity.details[0].name, QStringLiteral("RI_GENRE"));
    EXPECT_EQ(genre.validity.details[0].detailTable, QStringLiteral("Film.DB"));
    EXPECT_EQ(genre.validity.details[0].detailFields, std::vector<int>({3}));
    EXPECT_EQ(genre.validity.details[1].index, QString());
}

TEST(ValidityChecks, FilesThatCannotBeUsedSaySoAndMakeNothingRequired)
{
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        ValidityStatus expected;
    };
    // The edits use fixed offsets into the encoded file, so a change of layout in the fixture
    // writer has to be followed here. The table has two fields, which puts an entry for field 9
    // out of range. The first row edits nothing and shows that the other results come from the
    // edits alone.
    const Case cases[] = {
        {"in step", [](QByteArray&) {}, ValidityStatus::Current},
        {"written before the table last changed", [](QByteArray& val) { val[0] = char(val[0] + 1); },
         ValidityStatus::OutOfDate},
        {"written for another version", [](QByteArray& val) { val[1] = 0x0B; }, ValidityStatus::OutOfDate},
        {"footer beyond the end", [](QByteArray& val) { val[0x0A] = char(0x7F); }, ValidityStatus::Damaged},
        {"an entry naming field 9", [](QByteArray& val) { val[0x35] = 9; }, ValidityStatus::Damaged},
        {"cut inside the footer", [](QByteArray& val) { val.chop(20); }, ValidityStatus::Damaged},
    };
    for (const Case& c : cases) {
        TableContents table = makeTable(QStringLiteral("T.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 10}}, 1);
        table.validity = {{1, true, false, encodeAlpha("a", 10)}};
        table.writeValidity = true;
        std::map<QString, QByteArray> files = tableFiles(table);
        // The key must match the name the fixture writer gives the file, because operator[] would
        // add an empty array for an unknown name.
        c.damage(files[QStringLiteral("T.VAL")]);
        TestDatabase db;
        for (const auto& [name, bytes] : files)
            db.writeFile(name, bytes);
        Session session;
        const Table read = readTable(session, db.path(), table.fileName);
        EXPECT_EQ(read.validity.status, c.expected) << c.what;
        EXPECT_EQ(read.validity.fileName, QStringLiteral("T.VAL")) << c.what;
        // The entry marks Name as required, so Required shows whether the file was used: a
        // rejected one must leave the field optional.
        EXPECT_EQ(read.fields[1].Required, c.expected == ValidityStatus::Current) << c.what;
        EXPECT_EQ(read.validity.problem.isEmpty(), c.expected == ValidityStatus::Current) << c.what;
        EXPECT_EQ(read.validity.fields.empty(), c.expected != ValidityStatus::Current) << c.what;
    }
}
