// The record reader over real databases: every table gives as many records
// as its header counts, and their values agree with those of an independent
// reader, Debian's pxlib.
#include "tests/support/Corpus.h"

#include "engine/format/FormatFacts.h"
#include "engine/RecordStream.h"
#include "engine/Session.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

// pxlib declares its functions for C only.
extern "C" {
#include <paradox.h>
}

namespace {

using namespace format;

constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr qint64 kMillisecondsPerDay = 86'400'000;
const QString kBlank = QStringLiteral("-");
// Stored bytes that form no value: ours says so, pxlib prints what it makes of them.
const QString kNoValue = QStringLiteral("?");

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// One value as text both readers can be brought to.
QString ourText(const FieldValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BlankValue>)
                return kBlank;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return number(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, DecimalValue>)
                return v.digits;
            else if constexpr (std::is_same_v<T, QString>)
                return v.isEmpty() ? kBlank : v;
            else if constexpr (std::is_same_v<T, QDate>)
                return QString::number(v.toJulianDay() - kJulianDayOfDayZero);
            else if constexpr (std::is_same_v<T, QTime>)
                return QString::number(v.msecsSinceStartOfDay());
            else if constexpr (std::is_same_v<T, QDateTime>)
                return QString::number((v.date().toJulianDay() - kJulianDayOfDayZero) * kMillisecondsPerDay
                                       + v.time().msecsSinceStartOfDay());
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QString::fromLatin1(v.toHex());
            else
                return kNoValue;
        },
        value);
}

// One field of a pxlib record; pxlib's getters return 0 for blank.
QString pxlibText(pxdoc_t* document, char* data, const pxfield_t& field, QStringDecoder& codePage)
{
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
        return field.px_ftype == FieldCode::Timestamp ? QString::number(qint64(value)) : number(value);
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
        QString digits = QString::fromLatin1(takeString(text));
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
        static const QRegularExpression wellFormed(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        return wellFormed.match(digits).hasMatch() ? digits : kNoValue;
    }
    default: // Bytes
        return data[0] == 0 ? kBlank : QString::fromLatin1(QByteArray(data, field.px_flen).toHex());
    }
}

struct Readings {
    QStringList records; // each record's values, joined
    QString fault;
};

Readings readOurs(const QString& folder, const QString& tableName)
{
    Readings readings;
    Session session;
    session.addPassword(QStringLiteral("123")); // the protected tables' password
    try {
        RecordStream stream(session, folder, tableName);
        std::vector<FieldValue> values;
        while (stream.next(values)) {
            QStringList texts;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::uint8_t type = stream.fields()[i].type;
                if (isBlobType(type))
                    continue;
                texts << ourText(values[i]);
            }
            readings.records << texts.join(QLatin1Char('|'));
        }
        if (std::uint32_t(readings.records.size()) != stream.headerRecordCount())
            readings.fault = QStringLiteral("read %1 records, the header counts %2")
                                 .arg(readings.records.size())
                                 .arg(stream.headerRecordCount());
    } catch (const EngineError& error) {
        readings.fault = error.message();
    }
    return readings;
}

// pxlib's view, blobs left out (its blob reader is not sound on these files).
QStringList readPxlib(const QString& path)
{
    QStringList records;
    pxdoc_t* document = PX_new();
    if (PX_open_file(document, QFile::encodeName(path).constData()) < 0) {
        PX_delete(document);
        ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        return records;
    }
    // pxlib's own conversion fails on text that grows in UTF-8; its bytes
    // are decoded here instead, in the code page it reads from the header
    // (the DOS one where the header has none).
    float codePageNumber = 0;
    PX_get_value(document, "codepage", &codePageNumber);
    const int page = codePageNumber > 0 ? int(codePageNumber) : 437;
    const QString codecName = page == 936 ? QStringLiteral("GBK")
        : page >= 1250 && page <= 1258    ? QStringLiteral("windows-%1").arg(page)
                                          : QStringLiteral("IBM%1").arg(page);
    QStringDecoder codePage(codecName.toLatin1().constData());
    EXPECT_TRUE(codePage.isValid()) << codecName.toStdString();
    const int fieldCount = PX_get_num_fields(document);
    const pxfield_t* fields = PX_get_fields(document);
    QByteArray record(PX_get_recordsize(document), '\0');
    for (int r = 0; r < PX_get_num_records(document); ++r) {
        if (!PX_get_record(document, r, record.data())) {
            records << QStringLiteral("unreadable");
            continue;
        }
        QStringList texts;
        int offset = 0;
        for (int f = 0; f < fieldCount; ++f) {
            if (!isBlobType(std::uint8_t(fields[f].px_ftype)))
                texts << pxlibText(document, record.data() + offset, fields[f], codePage);
            offset += fields[f].px_flen;
        }
        records << texts.join(QLatin1Char('|'));
    }
    PX_close(document);
    PX_delete(document);
    return records;
}

} // namespace

TEST(RecordCorpus, EveryTableGivesItsRecordsAndAgreesWithPxlib)
{
    REQUIRE_CORPUS();
    PX_boot();
    int tables = 0;
    int records = 0;
    for (const QString& name : QDir(corpusDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = corpusDir() + QLatin1Char('/') + name;
        Session lister;
        for (const QString& tableName : lister.tableNames(folder)) {
            SCOPED_TRACE((name + QLatin1Char('/') + tableName).toStdString());
            Readings ours = readOurs(folder, tableName);
            ++tables;
            if (name == QLatin1String("pdx_areas") && tableName == QLatin1String("ZIPCODES.DB")) {
                // The copy was cut short half way through its last block.
                EXPECT_TRUE(ours.fault.startsWith(QLatin1String("ZIPCODES.DB, data block 686: the chain of data "
                                                                "blocks leaves the file: the file ends inside")))
                    << ours.fault.toStdString();
                continue;
            }
            EXPECT_TRUE(ours.fault.isEmpty()) << ours.fault.toStdString();
            QStringList theirs = readPxlib(folder + QLatin1Char('/') + tableName);
            std::sort(theirs.begin(), theirs.end());
            std::sort(ours.records.begin(), ours.records.end());
            EXPECT_EQ(ours.records.size(), theirs.size());
            for (qsizetype i = 0; i < std::min(ours.records.size(), theirs.size()); ++i) {
                if (ours.records[i] != theirs[i]) {
                    ADD_FAILURE() << "first difference: ours " << ours.records[i].toStdString() << "\n  pxlib's "
                                  << theirs[i].toStdString();
                    break;
                }
            }
            records += int(ours.records.size());
        }
    }
    PX_shutdown();
    EXPECT_GT(tables, 200);
    EXPECT_GT(records, 1000);
}
