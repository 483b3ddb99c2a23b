// Field definitions read from fixture tables: types, sizes, names, required.
#include "engine/EngineError.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// What one field should look like after reading; entries stand in the same order as the fields of
// the fixture table.
struct Expected {
    const char* name;
    TFieldType type;
    int size;
};

} // namespace

TEST(EngineFields, EveryParadoxTypeMapsToItsFieldTypeAndSize)
{
    // The sizes given here are those stored in the file. The last three fields are the odd ones:
    // an Alpha and a Bytes field of no length, and 0x30, which is expected to come back as an
    // unknown type.
    const TableContents table = makeTable(
        QStringLiteral("Kinds.DB"),
        {{"A", Type::Alpha, 30}, {"D", Type::Date, 4},       {"S", Type::Short, 2},       {"I", Type::Long, 4},
         {"M", Type::Money, 8},  {"N", Type::Number, 8},     {"L", Type::Logical, 1},     {"Memo", Type::Memo, 60},
         {"B", Type::Blob, 10},  {"F", Type::FmtMemo, 20},   {"O", Type::Ole, 11},        {"G", Type::Graphic, 10},
         {"T", Type::Time, 4},   {"TS", Type::Timestamp, 8}, {"Auto", Type::AutoInc, 4},  {"BCD", Type::Bcd, 4},
         {"Y", Type::Bytes, 16}, {"Zero", Type::Alpha, 0},   {"NoBytes", Type::Bytes, 0}, {"Odd", 0x30, 3}});
    TestDatabase db({table});
    Session session;
    const Table read = readTable(session, db.path(), table.fileName);

    using enum TFieldType;
    // Sizes follow three rules. Alpha, Bytes and BCD keep the stored number. The blob kinds lose
    // ten bytes, so Memo 60 gives 50, Ole 11 gives 1 and Graphic 10 gives 0. Types of fixed width
    // report 0, and so does a field that ends up as ftUnknown.
    const Expected expected[] = {
        {"A", ftString, 30},  {"D", ftDate, 0},       {"S", ftSmallint, 0},      {"I", ftInteger, 0},
        {"M", ftCurrency, 0}, {"N", ftFloat, 0},      {"L", ftBoolean, 0},       {"Memo", ftMemo, 50},
        {"B", ftBlob, 0},     {"F", ftFmtMemo, 10},   {"O", ftParadoxOle, 1},    {"G", ftGraphic, 0},
        {"T", ftTime, 0},     {"TS", ftDateTime, 0},  {"Auto", ftAutoInc, 0},    {"BCD", ftBCD, 4},
        {"Y", ftBytes, 16},   {"Zero", ftUnknown, 0}, {"NoBytes", ftUnknown, 0}, {"Odd", ftUnknown, 0},
    };
    // Must stop the test on a mismatch, because the loop indexes read.fields by the length of the
    // expected list.
    ASSERT_EQ(read.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TFieldDef& field = read.fields[i];
        EXPECT_EQ(field.Name, QLatin1String(expected[i].name));
        EXPECT_EQ(field.DataType, expected[i].type) << expected[i].name;
        EXPECT_EQ(field.Size, expected[i].size) << expected[i].name;
        // Field numbers start at 1, the array at 0.
        EXPECT_EQ(field.FieldNo, int(i) + 1);
        // No validity file is written for this table, so nothing can make a field required.
        EXPECT_FALSE(field.Required);
    }
}

TEST(EngineFields, RequiredOnlyWithoutDefaultAndNeverForAutoincrement)
{
    TableContents table = makeTable(QStringLiteral("Checks.DB"),
                                    {{"Id", Type::AutoInc, 4},
                                     {"Name", Type::Alpha, 20},
                                     {"City", Type::Alpha, 20},
                                     {"Zip", Type::Alpha, 5},
                                     {"Memo", Type::Memo, 20}},
                                    1);
    // Each entry holds the field's position from 0, whether it is required, and whether it has a
    // default. Id is marked required but is an autoincrement, Name is required without a default,
    // City is required with one, and Zip is not required. Memo has no entry at all.
    table.validity = {{0, true, false}, {1, true, false}, {2, true, true}, {3, false, false}};
    table.writeValidity = true;
    TestDatabase db({table});
    Session session;
    const Table read = readTable(session, db.path(), table.fileName);

    // Only Name stays required. Id drops out for its type and City for its default, although both
    // are marked required in the file.
    const bool expected[] = {false, true, false, false, false};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(read.fields[i].Required, expected[i]) << read.fields[i].Name.toStdString();
}

TEST(EngineFields, ValidityFileOutOfStepWithTheTableMakesNothingRequired)
{
    TableContents table = makeTable(QStringLiteral("Stale.DB"), {{"Name", Type::Alpha, 20}});
    table.validity = {{0, true, false}};
    table.writeValidity = true;
    TestDatabase db({table});
    QByteArray val = db.readFile(QStringLiteral("Stale.VAL"));
    // One changed byte at the start is enough for the file to stop matching its table. The read
    // must still succeed and simply ignore the checks, unlike the oversized validity file, which
    // fails the read.
    val[0] = char(val[0] + 1); // the table changed after its checks were written
    db.writeFile(QStringLiteral("Stale.VAL"), val);
    Session session;
    EXPECT_FALSE(readTable(session, db.path(), table.fileName).fields[0].Required);
}

TEST(EngineFields, NamesAreDecodedFromTheTablesCodePageAndMadeUnique)
{
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the 'e' of "ena" would become part of \x9f. The same holds for \xe1 below.
    TableContents croatian = makeTable(QStringLiteral("Hr.DB"),
                                       {{"\x9f"
                                         "ena",
                                         Type::Alpha, 5},
                                        {"Ime", Type::Alpha, 5},
                                        {"IME", Type::Alpha, 5},
                                        {"Ime", Type::Alpha, 5}});
    // In code page 852 the byte 0x9F is "č", which gives the expected name "čena".
    croatian.codePage = 852;
    TableContents hebrew = makeTable(QStringLiteral("He.DB"), {{"\xf9\xed", Type::Alpha, 5}});
    hebrew.codePage = 1255;
    TableContents dos = makeTable(QStringLiteral("Dos.DB"),
                                  {{"Stra\xe1"
                                    "e",
                                    Type::Alpha, 5}});
    // No code page is set for this table. Its byte 0xE1 must come out as "ß", as it does in the
    // DOS code pages 437 and 850.
    dos.version = 3;
    TableContents ascii = makeTable(QStringLiteral("Ascii.DB"),
                                    {{"Code", Type::Alpha, 5}, {"CODE", Type::Alpha, 5}, {"code_1", Type::Alpha, 5}});
    // A repeat apart from its first, among names of the same length.
    TableContents apart = makeTable(
        QStringLiteral("Apart.DB"),
        {{"Code", Type::Alpha, 5}, {"Cost", Type::Alpha, 5}, {"Name", Type::Alpha, 5}, {"cODE", Type::Alpha, 5}});
    // Tables with different code pages share one folder and one session, so the decoding has to
    // follow each table and not the first one read.
    TestDatabase db({croatian, hebrew, dos, ascii, apart});
    Session session;

    const Table hr = readTable(session, db.path(), croatian.fileName);
    EXPECT_EQ(hr.fields[0].Name, QString::fromUtf8("čena"));
    EXPECT_EQ(hr.fields[1].Name, QStringLiteral("Ime"));
    // Names are compared without regard to letter case, but each keeps its own spelling. The
    // number goes on rising for the same name: Ime, IME_1, Ime_2.
    EXPECT_EQ(hr.fields[2].Name, QStringLiteral("IME_1"));
    EXPECT_EQ(hr.fields[3].Name, QStringLiteral("Ime_2"));
    EXPECT_EQ(readTable(session, db.path(), hebrew.fileName).fields[0].Name, QString::fromUtf8("שם"));
    EXPECT_EQ(readTable(session, db.path(), dos.fileName).fields[0].Name, QString::fromUtf8("Straße"));
    const Table asciiRead = readTable(session, db.path(), ascii.fileName);
    EXPECT_EQ(asciiRead.fields[1].Name, QStringLiteral("CODE_1"));
    // CODE has already become CODE_1, so the field stored as code_1 now collides with it and gets
    // a suffix of its own. Comparing with the stored names alone would miss this.
    EXPECT_EQ(asciiRead.fields[2].Name, QStringLiteral("code_1_1"));
    const Table apartRead = readTable(session, db.path(), apart.fileName);
    EXPECT_EQ(apartRead.fields[1].Name, QStringLiteral("Cost"));
    // Fields that stand between the two, such as Cost, keep their names, and the repeat is still
    // found three places on.
    EXPECT_EQ(apartRead.fields[3].Name, QStringLiteral("cODE_1"));
}
