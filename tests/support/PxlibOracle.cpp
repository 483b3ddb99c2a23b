/*
 * Reads Paradox tables through pxlib and brings values from pxlib, PostgreSQL and SQLite to one
 * text form in which they can be compared. readPxlib steps through each record by the byte lengths
 * of its fields and has pxlibText write the values, while postgresCellText and sqliteCellText do
 * the same for database cells. They share numberText and the day and millisecond arithmetic, so
 * equal values give equal texts. heldText adjusts a pxlib text to what a database can hold, and
 * expectSameRecords compares two sets of records.
 */
#include "PxlibOracle.h"

#include "engine/format/FormatFacts.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// pxlib declares its functions for C only.
extern "C" {
#include <paradox.h>
}

namespace oracle {
namespace {

using namespace format;

// Qt counts 0001-01-01 as Julian day 1721426, so subtracting this value makes it day 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr qint64 kMillisecondsPerDay = 86'400'000;

// One field of a pxlib record; pxlib's getters return 0 for blank.
QString pxlibText(pxdoc_t* document, char* data, const pxfield_t& field, QStringDecoder& codePage)
{
    // pxlib allocates the text with the document's own allocator, so it is released through the
    // document, after the copy is made. The copy ends at the first zero byte.
    const auto takeString = [&](char* text) {
        const QByteArray value(text);
        document->free(document, text);
        return value;
    };
    switch (field.px_ftype) {
    case FieldCode::Alpha: {
        char* text = nullptr;
        if (PX_get_data_alpha(document, data, field.px_flen, &text) <= 0)
            return kBlank;
        const QString value = codePage.decode(takeString(text));
        return value.isEmpty() ? kBlank : value;
    }
    case FieldCode::Short: {
        short value = 0;
        return PX_get_data_short(document, data, field.px_flen, &value) > 0 ? QString::number(value) : kBlank;
    }
    case FieldCode::Long:
    case FieldCode::AutoInc:
    case FieldCode::Date:
    case FieldCode::Time: {
        // The four types share a 4-byte integer form. The mask below keeps the low 32 bits, so a
        // blank that was sign-extended to 0xFFFFFFFF80000000 still equals 0x80000000.
        long value = 0;
        // On 64-bit machines pxlib tests a blank 4-byte value through a
        // 64-bit long, reads past it and sees -2147483648 instead.
        if (PX_get_data_long(document, data, field.px_flen, &value) <= 0 || (value & 0xFFFFFFFF) == 0x80000000)
            return kBlank;
        return QString::number(value);
    }
    case FieldCode::Number:
    case FieldCode::Money:
    case FieldCode::Timestamp: {
        double value = 0;
        if (PX_get_data_double(document, data, field.px_flen, &value) <= 0)
            return kBlank;
        // A timestamp arrives as a double that counts milliseconds; the cast writes it as a whole
        // number, the form timestampMilliseconds gives for database cells.
        return field.px_ftype == FieldCode::Timestamp ? QString::number(qint64(value)) : numberText(value);
    }
    case FieldCode::Logical: {
        char value = 0;
        if (PX_get_data_byte(document, data, field.px_flen, &value) <= 0)
            return kBlank;
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    case FieldCode::Bcd: {
        char* text = nullptr;
        if (PX_get_data_bcd(document, reinterpret_cast<unsigned char*>(data), field.px_fdc, &text) <= 0)
            return kBlank;
        // A trailing point is dropped first, so "12." passes the check as "12". Text that is still
        // no plain decimal becomes "?", which heldText later turns into blank.
        QString digits = QString::fromLatin1(takeString(text));
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
        static const QRegularExpression wellFormed(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        return wellFormed.match(digits).hasMatch() ? digits : kNoValue;
    }
    default: // Bytes
        // The hex covers the full field length, trailing zeros included: the bytes 01 00 give
        // "0100".
        return data[0] == 0 ? kBlank : QString::fromLatin1(QByteArray(data, field.px_flen).toHex());
    }
}

QString blankOr(const QVariant& cell, const QString& text)
{
    return !cell.isValid() || text.isEmpty() ? kBlank : text;
}

QString timeText(const QString& text)
{
    // As an example, "08:30:00.250" becomes 30600250.
    return QString::number(QTime::fromString(text, Qt::ISODateWithMs).msecsSinceStartOfDay());
}

QString timestampText(const QString& text)
{
    // The date and time parts are used as written rather than as an epoch value, which would
    // depend on the local time zone.
    const QDateTime timestamp = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')),
                                                      Qt::ISODateWithMs);
    return QString::number(timestampMilliseconds(timestamp.date(), timestamp.time()));
}

} // namespace

const QString kBlank = QStringLiteral("-");
const QString kNoValue = QStringLiteral("?");

QString numberText(double value)
{
    // Seventeen significant digits tell different finite doubles apart, so comparing the texts is
    // as strict as comparing the values.
    return QString::number(value, 'g', 17);
}

qint64 dayNumber(const QDate& date)
{
    return date.toJulianDay() - kJulianDayOfDayZero;
}

qint64 timestampMilliseconds(const QDate& date, const QTime& time)
{
    // A quarter of a second into day 1 gives 1 * 86400000 + 250 = 86400250.
    return dayNumber(date) * kMillisecondsPerDay + time.msecsSinceStartOfDay();
}

PxlibTable readPxlib(const QString& path)
{
    // The static makes PX_boot run once per process, before the first document is created.
    static const bool booted = (PX_boot(), true);
    Q_UNUSED(booted);
    PxlibTable table;
    pxdoc_t* document = PX_new();
    if (PX_open_file(document, QFile::encodeName(path).constData()) < 0) {
        PX_delete(document);
        // This failure does not end the test; the caller goes on with an empty table.
        ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        return table;
    }
    // pxlib's own conversion fails on text that grows in UTF-8; its bytes
    // are decoded here instead, in the code page it reads from the header
    // (the DOS one where the header has none).
    float codePageNumber = 0;
    PX_get_value(document, "codepage", &codePageNumber);
    const int page = codePageNumber > 0 ? int(codePageNumber) : 437;
    // Page 1252 becomes "windows-1252" and 850 becomes "IBM850"; 936 needs its own name because it
    // fits neither pattern.
    const QString codecName = page == 936 ? QStringLiteral("GBK")
        : page >= 1250 && page <= 1258    ? QStringLiteral("windows-%1").arg(page)
                                          : QStringLiteral("IBM%1").arg(page);
    QStringDecoder codePage(codecName.toLatin1().constData());
    EXPECT_TRUE(codePage.isValid()) << codecName.toStdString();
    const int fieldCount = PX_get_num_fields(document);
    const pxfield_t* fields = PX_get_fields(document);
    for (int f = 0; f < fieldCount; ++f) {
        if (!isBlobType(std::uint8_t(fields[f].px_ftype))) {
            // Both vectors grow in the order in which the texts are added to a record, so one
            // position fits fields, types and texts alike.
            table.fields.push_back(f);
            table.types.push_back(std::uint8_t(fields[f].px_ftype));
        }
    }
    QByteArray record(PX_get_recordsize(document), '\0');
    for (int r = 0; r < PX_get_num_records(document); ++r) {
        if (!PX_get_record(document, r, record.data())) {
            // The record keeps its place as a single word, so the counts stay right and the
            // comparison shows it.
            table.records.push_back({QStringLiteral("unreadable")});
            continue;
        }
        QStringList texts;
        int offset = 0;
        for (int f = 0; f < fieldCount; ++f) {
            if (!isBlobType(std::uint8_t(fields[f].px_ftype)))
                texts << pxlibText(document, record.data() + offset, fields[f], codePage);
            // Blob fields take up bytes in the record too, so the offset moves past them;
            // otherwise each later field would be read from the wrong place.
            offset += fields[f].px_flen;
        }
        table.records.push_back(texts);
    }
    PX_close(document);
    PX_delete(document);
    return table;
}

void expectSameRecords(const std::vector<QStringList>& ours, const std::vector<QStringList>& theirs)
{
    // Sorting removes the readers' order but keeps duplicates, so a record returned twice by one
    // side still shows.
    const auto joinedAndSorted = [](const std::vector<QStringList>& records) {
        QStringList joined;
        for (const QStringList& record : records)
            joined << record.join(QLatin1Char('|'));
        std::sort(joined.begin(), joined.end());
        return joined;
    };
    const QStringList our = joinedAndSorted(ours);
    const QStringList their = joinedAndSorted(theirs);
    EXPECT_EQ(our.size(), their.size());
    // One extra record shifts those after it, so only the first difference is worth reporting. The
    // smaller size keeps the index inside both lists.
    for (qsizetype i = 0; i < std::min(our.size(), their.size()); ++i) {
        if (our[i] != their[i]) {
            ADD_FAILURE() << "first difference: ours " << our[i].toStdString() << "\n  pxlib's "
                          << their[i].toStdString();
            break;
        }
    }
}

QString heldText(std::uint8_t type, const QString& text)
{
    // The bounds come to day 1 and day 3652059.
    static const qint64 firstDay = dayNumber(QDate(1, 1, 1));
    static const qint64 lastDay = dayNumber(QDate(9999, 12, 31));
    if (text == kNoValue)
        return kBlank;
    switch (type) {
    case FieldCode::Date:
        return text == kBlank || (text.toLongLong() >= firstDay && text.toLongLong() <= lastDay) ? text : kBlank;
    case FieldCode::Timestamp:
        // The upper bound is the start of the day after the last one and is excluded, so
        // 9999-12-31 23:59:59.999 still passes.
        return text == kBlank
                || (text.toLongLong() >= firstDay * kMillisecondsPerDay
                    && text.toLongLong() < (lastDay + 1) * kMillisecondsPerDay)
            ? text
            : kBlank;
    case FieldCode::Number:
    case FieldCode::Money: return text == kBlank || std::isfinite(text.toDouble()) ? text : kBlank;
    default: return text;
    }
}

QString postgresCellText(std::uint8_t type, const QVariant& cell)
{
    const QString text = cell.toString();
    if (!cell.isValid())
        return kBlank;
    switch (type) {
    case FieldCode::Number:
    // The cell's digits may be fewer than numberText writes: "0.1" becomes "0.10000000000000001",
    // as on the pxlib side.
    case FieldCode::Money: return numberText(text.toDouble());
    case FieldCode::Date: return QString::number(dayNumber(QDate::fromString(text, Qt::ISODate)));
    case FieldCode::Time: return timeText(text);
    case FieldCode::Timestamp: return timestampText(text);
    case FieldCode::Logical: return text == QLatin1String("t") ? QStringLiteral("1") : QStringLiteral("0");
    // bytea output starts with the two characters \x; "\x0100" becomes "0100".
    case FieldCode::Bytes: return text.startsWith(QLatin1String("\\x")) ? text.mid(2) : kNoValue;
    default: return blankOr(cell, text); // text, integers, decimals
    }
}

QString sqliteCellText(std::uint8_t type, const QVariant& cell)
{
    if (!cell.isValid())
        return kBlank;
    switch (type) {
    case FieldCode::Number:
    case FieldCode::Money: return numberText(cell.toDouble());
    case FieldCode::Date: return QString::number(dayNumber(QDate::fromString(cell.toString(), Qt::ISODate)));
    case FieldCode::Time: return timeText(cell.toString());
    case FieldCode::Timestamp: return timestampText(cell.toString());
    // SQLite hands over the raw bytes, so unlike PostgreSQL's text they still have to be turned
    // into hex.
    case FieldCode::Bytes: return QString::fromLatin1(cell.toByteArray().toHex());
    default: return blankOr(cell, cell.toString()); // text, integers, logical as 1 and 0, decimals as text
    }
}

} // namespace oracle
