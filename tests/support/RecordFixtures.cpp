/*
 * Builds the test table that has a field of each type, together with the values a reader should
 * return for it. everyType fixes the field order, and everyTypeRows follows it twice per row, once
 * with encoded bytes and once with expected values. everyTypeTable puts only the encoded half into
 * the table, so a test gets the expected half by calling everyTypeRows with the same version.
 */
#include "RecordFixtures.h"

#include "TestDatabase.h"

#include "tests/writer/RecordEncoding.h"

#include <QStringDecoder>

using namespace fixture;

QByteArray pattern(int size, int seed)
{
    // The product i * 31 alone repeats after 256 bytes; i / 251 shifts the later stretches, so
    // misplaced blocks show. With seed 1 the bytes begin 7, 38.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

QByteArray latin1Text(int size, char first)
{
    QByteArray text;
    // Each turn adds two bytes, so from 'a' the letters run a, c, e up to y and then start again.
    // An odd size is met by cutting the last pair.
    while (text.size() < size)
        text += QByteArray(1, char(first + text.size() % 26)) + "\xE9";
    return text.left(size);
}

std::vector<Field> everyType()
{
    // The order is binding: a field added or moved here needs the same change in both halves of
    // the rows in everyTypeRows. For Bcd the number is the count of decimals, not bytes.
    return {{"Alpha", Type::Alpha, 12},    {"Number", Type::Number, 8},      {"Money", Type::Money, 8},
            {"Short", Type::Short, 2},     {"Long", Type::Long, 4},          {"Bcd", Type::Bcd, 4},
            {"Date", Type::Date, 4},       {"Time", Type::Time, 4},          {"Stamp", Type::Timestamp, 8},
            {"Logical", Type::Logical, 1}, {"Auto", Type::AutoInc, 4},       {"Bytes", Type::Bytes, 6},
            {"Memo", Type::Memo, 20},      {"Formatted", Type::FmtMemo, 14}, {"Binary", Type::Blob, 10},
            {"Ole", Type::Ole, 10},        {"Graphic", Type::Graphic, 10}};
}

// Ordinary values, extremes, and a blank record; blobs of every placement:
// in the record, in a shared block, in a block of their own.
std::vector<Row> everyTypeRows(std::uint8_t version)
{
    // Tables before version 5 store no code page: theirs is the DOS one.
    QStringDecoder codePage(version >= 5 ? "windows-1252" : "IBM437");
    // decode() returns a proxy that does its work on conversion, so the QString is made here,
    // while the bytes exist. The byte FC gives a different character in each code page, hence
    // expected texts depend on the version.
    const auto text = [&](const QByteArray& bytes) { return QString(codePage.decode(bytes)); };
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 6, 789), Qt::UTC);
    const QByteArray shortMemo = "Caf\xE9 au";
    const QByteArray sharedMemo = latin1Text(300, 'a');
    const QByteArray longMemo = latin1Text(9000, 'A');
    const QByteArray graphic = pattern(5000, 1);
    const QByteArray smallGraphic = pattern(40, 2);
    std::vector<Row> rows;
    // The literal is split after \xDF because the following e would be read as another hex digit.
    // The four bytes given to the 6-byte Bytes field are expected back with two zeros added.
    // Formatted memos are expected as raw bytes, not as text.
    rows.push_back({{encodeAlpha("Gr\xFC\xDF"
                                 "e",
                                 12),
                     encodeNumber(3.25), encodeNumber(-1234.5), encodeShort(-7), encodeLong(123456),
                     encodeBcd("-12.3400", 4), encodeDate(QDate(1999, 12, 31)), encodeTime(QTime(8, 30, 0, 250)),
                     encodeTimestamp(stamp), encodeLogical(true), encodeLong(1), QByteArray("\x01\x02\x00\xFF", 4),
                     shortMemo, pattern(700, 3), pattern(20000, 4), pattern(100, 5), graphic},
                    {text("Gr\xFC\xDF"
                          "e"),
                     3.25, -1234.5, std::int64_t(-7), std::int64_t(123456), DecimalValue{QStringLiteral("-12.3400")},
                     QDate(1999, 12, 31), QTime(8, 30, 0, 250), stamp, true, std::int64_t(1),
                     QByteArray("\x01\x02\x00\xFF\x00\x00", 6), text(shortMemo), pattern(700, 3), pattern(20000, 4),
                     pattern(100, 5), graphic}});
    // The long stops at -2147483647, since -2147483648 is the value that blank reads as. The blob
    // of a single zero byte must come back as that byte, not as blank.
    rows.push_back(
        {{encodeAlpha("ZZZZZZZZZZZZ", 12), encodeNumber(-1.7976931348623157e308), encodeNumber(4.9e-324),
          encodeShort(32767), encodeLong(-2147483647), encodeBcd("9999999999999999999999999999.9999", 4),
          encodeDate(QDate(1, 1, 1)), encodeTime(QTime(23, 59, 59, 999)),
          encodeTimestamp(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)), encodeLogical(false),
          encodeLong(2147483647), QByteArray(6, '\xFF'), sharedMemo, longMemo, QByteArray(1, '\x00'), pattern(2000, 6),
          smallGraphic},
         {QStringLiteral("ZZZZZZZZZZZZ"), -1.7976931348623157e308, 4.9e-324, std::int64_t(32767),
          std::int64_t(-2147483647), DecimalValue{QStringLiteral("9999999999999999999999999999.9999")}, QDate(1, 1, 1),
          QTime(23, 59, 59, 999), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), false,
          std::int64_t(2147483647), QByteArray(6, '\xFF'), text(sharedMemo), longMemo, QByteArray(1, '\x00'),
          pattern(2000, 6), smallGraphic}});
    // Taking the size from everyType() keeps the blank record in step with the field list.
    rows.push_back(
        {std::vector<QByteArray>(everyType().size()), std::vector<FieldValue>(everyType().size(), BlankValue{})});
    return rows;
}

TableContents everyTypeTable(const QString& fileName, std::uint8_t version, const QByteArray& password)
{
    TableContents table = makeTable(fileName, everyType());
    table.version = version;
    table.password = password;
    for (const Row& row : everyTypeRows(version))
        table.records.push_back(row.stored);
    return table;
}
