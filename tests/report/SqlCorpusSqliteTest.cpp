// tessarune-dump --format=sql --dialect=sqlite on every corpus database:
// the script loads into the real SQLite library, and what SQLite then holds
// agrees with the JSON document of the same database.
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/SqlExpectations.h"
#include "tests/support/SqliteSchemaCheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SqlCorpusSqlite, EveryDatabaseLoadsWithItsColumnsKeysIndexesAndForeignKeys)
{
    REQUIRE_CORPUS();
    const auto types = documentedTypes();
    ASSERT_EQ(types.size(), 18u) << "the type table of docs/sql-type-mapping.md";
    QTemporaryDir config;
    writePasswordSettings(config.path(), QStringLiteral("123"));
    for (const QString& folder : corpusDatabases()) {
        SCOPED_TRACE(folder.toStdString());
        const DumpedDatabase dumped = dumpForSql(corpusDir() + QLatin1Char('/') + folder, config.path());
        EXPECT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
        SqliteDatabase db;
        const QString error = db.run(QString::fromUtf8(dumped.sqlite));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (!error.isEmpty())
            continue;
        const std::vector<ExpectedTable> tables = expectedTables(dumped.json, types);
        EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name <> "
                                          "'sqlite_sequence'"))[0][0]
                      .toInt(),
                  int(tables.size()));
        for (const ExpectedTable& table : tables)
            expectSqliteTable(db, table);
        // Reports a foreign key whose master has no matching key as an error.
        QString mismatch;
        db.query(QStringLiteral("PRAGMA foreign_key_check"), &mismatch);
        EXPECT_TRUE(mismatch.isEmpty()) << mismatch.toStdString();
    }
}
