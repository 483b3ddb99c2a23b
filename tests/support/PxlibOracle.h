#pragma once

// An independent reader of the records, Debian's pxlib, and the one text
// its values and those of the other readers are brought to for comparing
// them: "-" for blank (and empty text), integers in decimal, numbers with 17
// significant digits, dates as day numbers (0001-01-01 is day 1), times as
// milliseconds of the day, timestamps as milliseconds from the start of
// day 0, logical as 1 or 0, decimals as their digits, bytes in hex, and "?"
// for stored bytes that form no value. Blob fields are left out: pxlib
// 0.6.8 aborts on opening any .MB file.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace oracle {

extern const QString kBlank;
extern const QString kNoValue;

QString numberText(double value);
// A date or timestamp as its day number or milliseconds.
qint64 dayNumber(const QDate& date);
qint64 timestampMilliseconds(const QDate& date, const QTime& time);

struct PxlibTable {
    std::vector<int> fields; // the fields compared (all but blobs), from 0
    std::vector<std::uint8_t> types; // their types
    std::vector<QStringList> records; // each record's texts of those fields
};
// The table's records as pxlib reads them; a test failure where pxlib
// cannot open the file.
PxlibTable readPxlib(const QString& path);

// Records read by another reader (ours) and by pxlib (theirs), each the
// texts of its fields, agree in any order: a test failure that shows the
// first difference otherwise.
void expectSameRecords(const std::vector<QStringList>& ours, const std::vector<QStringList>& theirs);

// What an SQL database holds of a value pxlib read: NULL ("-") in place of
// what no column holds (dates outside the years 1 to 9999, numbers that are
// not finite, stored bytes that form no value).
QString heldText(std::uint8_t type, const QString& text);

// A cell of a copied table's column for a field of the type, as the text:
// PostgreSQL's cells come as PostgreSQL writes them, SQLite's as the value
// it holds (an invalid QVariant for NULL either way).
QString postgresCellText(std::uint8_t type, const QVariant& cell);
QString sqliteCellText(std::uint8_t type, const QVariant& cell);

} // namespace oracle
