// The record reader over real databases: every table gives as many records
// as its header counts, and their values agree with those of an independent
// reader, Debian's pxlib.
#include "engine/RecordStream.h"
#include "engine/Session.h"
#include "engine/format/FormatFacts.h"
#include "tests/support/Corpus.h"
#include "tests/support/PxlibOracle.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace format;
using oracle::kBlank;
using oracle::kNoValue;

// One value as the oracle's text.
QString ourText(const FieldValue& value)
{
    // The branch is chosen at compile time by the decayed type, so each may use members that its
    // own type has, while all return a QString as std::visit requires. An alternative that no
    // branch names ends up as kNoValue.
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // A blank field and an empty text both become kBlank, so the comparison with pxlib
            // cannot tell one from the other.
            if constexpr (std::is_same_v<T, BlankValue>)
                return kBlank;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return oracle::numberText(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, DecimalValue>)
                return v.digits;
            else if constexpr (std::is_same_v<T, QString>)
                return v.isEmpty() ? kBlank : v;
            else if constexpr (std::is_same_v<T, QDate>)
                return QString::number(oracle::dayNumber(v));
            else if constexpr (std::is_same_v<T, QTime>)
                return QString::number(v.msecsSinceStartOfDay());
            else if constexpr (std::is_same_v<T, QDateTime>)
                return QString::number(oracle::timestampMilliseconds(v.date(), v.time()));
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QString::fromLatin1(v.toHex());
            else
                return kNoValue;
        },
        value);
}

// What one attempt at a table gave. Records read before an error stay in the list, so a set fault
// does not mean that the list is empty.
struct Readings {
    std::vector<QStringList> records; // each record's values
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
                // Values and fields run in parallel, so the index of a value finds its type. Blob
                // fields are left out, which makes a row of texts shorter than the field list of a
                // table that has them.
                const std::uint8_t type = stream.fields()[i].type;
                if (isBlobType(type))
                    continue;
                texts << ourText(values[i]);
            }
            readings.records.push_back(texts);
        }
        // Reached only when next() returned false without throwing, so an error from the reader is
        // never overwritten by the count fault.
        if (std::uint32_t(readings.records.size()) != stream.headerRecordCount())
            readings.fault = QStringLiteral("read %1 records, the header counts %2")
                                 .arg(readings.records.size())
                                 .arg(stream.headerRecordCount());
    } catch (const EngineError& error) {
        readings.fault = error.message();
    }
    return readings;
}

} // namespace

TEST(RecordCorpus, EveryTableGivesItsRecordsAndAgreesWithPxlib)
{
    REQUIRE_CORPUS();
    int tables = 0;
    int records = 0;
    for (const QString& name : corpusDatabases()) {
        const QString folder = corpusDir() + QLatin1Char('/') + name;
        // Lists names without any password; readOurs opens a session of its own for each table, so
        // no session state passes from one table to the next.
        Session lister;
        for (const QString& tableName : lister.tableNames(folder)) {
            SCOPED_TRACE((name + QLatin1Char('/') + tableName).toStdString());
            Readings ours = readOurs(folder, tableName);
            // Counted before the special case below, so the cut table adds to the tables but its
            // records do not add to the total.
            ++tables;
            if (name == QLatin1String("pdx_areas") && tableName == QLatin1String("ZIPCODES.DB")) {
                // The copy was cut short half way through its last block.
                EXPECT_TRUE(ours.fault.startsWith(QLatin1String("ZIPCODES.DB, data block 686: the chain of data "
                                                                "blocks leaves the file: the file ends inside")))
                    << ours.fault.toStdString();
                continue;
            }
            EXPECT_TRUE(ours.fault.isEmpty()) << ours.fault.toStdString();
            oracle::expectSameRecords(ours.records, oracle::readPxlib(folder + QLatin1Char('/') + tableName).records);
            records += int(ours.records.size());
        }
    }
    // Without these floors the test would pass on a corpus folder that yields no tables, as the
    // loops would then check nothing.
    EXPECT_GT(tables, 200);
    EXPECT_GT(records, 1000);
}
