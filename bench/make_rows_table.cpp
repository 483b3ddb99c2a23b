// Writes a table of many records of mixed types for the row benchmarks:
// make-rows-table FOLDER [RECORDS] (default 1,000,000).
#include "tests/writer/ParadoxWriter.h"
#include "tests/writer/RecordEncoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

using namespace fixture;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-rows-table FOLDER [RECORDS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // atol gives 0 for text that is no number, which leaves a table without records.
    const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
    TableContents table;
    table.fileName = QStringLiteral("Rows.DB");
    // The number after each type is the field's size, but for Bcd it matches the 2 decimals passed
    // to encodeBcd below. Each record must list its values in this same order.
    table.fields = {{"Id", Type::AutoInc, 4},   {"Name", Type::Alpha, 24}, {"Amount", Type::Number, 8},
                    {"Price", Type::Money, 8},  {"Qty", Type::Short, 2},   {"Code", Type::Long, 4},
                    {"Exact", Type::Bcd, 2},    {"Day", Type::Date, 4},    {"At", Type::Timestamp, 8},
                    {"Flag", Type::Logical, 1}, {"Note", Type::Memo, 30}};
    table.blockSizeKiB = 16;
    // UTC has no clock changes, so adding seconds gives evenly spaced timestamps.
    const QDateTime start(QDate(2001, 1, 1), QTime(8, 0), Qt::UTC);
    table.records.reserve(std::size_t(records));
    for (long i = 0; i < records; ++i) {
        const QByteArray number = QByteArray::number(i);
        // The remainders keep Qty within 2 bytes and Code within 4. Record i = 3 gets Id 4, Price
        // 0.03, Code 111, Exact 3.25, Day 2001-01-04, At 08:00:03, Flag false and, as every third
        // record does, an empty note.
        table.records.push_back({encodeLong(i + 1), encodeAlpha("Customer " + number, 24),
                                 encodeNumber(double(i) / 7.0), encodeNumber(double(i % 100000) / 100.0),
                                 encodeShort(int(i % 30000)), encodeLong(i * 37 % 2000000000),
                                 encodeBcd(number + ".25", 2), encodeDate(start.date().addDays(i % 9000)),
                                 encodeTimestamp(start.addSecs(i)), encodeLogical(i % 2 == 0),
                                 i % 3 == 0 ? QByteArray() : "Note of record " + number});
    }
    writeTable(folder, table);
    return 0;
}
