// tessarune-dump --format=sql --dialect=postgresql on every corpus database:
// each script loads, in a schema of its own, into a throw-away PostgreSQL
// server, and what the server then holds agrees with the JSON document of
// the same database.
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SqlCorpusPostgres, EveryDatabaseLoadsWithItsColumnsKeysIndexesAndForeignKeys)
{
    REQUIRE_CORPUS();
    const auto types = documentedTypes();
    ASSERT_EQ(types.size(), 18u) << "the type table of docs/sql-type-mapping.md";
    QTemporaryDir config;
    writePasswordSettings(config.path(), QStringLiteral("123"));
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    PostgresTypeNames typeNames;
    for (const QString& folder : corpusDatabases()) {
        SCOPED_TRACE(folder.toStdString());
        const DumpedDatabase dumped = dumpForSql(corpusDir() + QLatin1Char('/') + folder, config.path());
        EXPECT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
        const PostgresServer::Run load = server.psql(intoSchema(folder, dumped.postgresql));
        EXPECT_EQ(load.exitCode, 0) << load.err.toStdString();
        // Not even a notice: PostgreSQL would give one for a name it cuts.
        EXPECT_TRUE(load.err.isEmpty()) << load.err.toStdString();
        if (load.exitCode != 0)
            continue;
        const QJsonObject catalog = postgresCatalog(server, folder);
        const std::vector<ExpectedTable> tables = expectedTables(dumped.json, types);
        EXPECT_EQ(catalog[QStringLiteral("tables")].toArray().size(), qsizetype(tables.size()));
        for (const ExpectedTable& table : tables)
            expectPostgresTable(server, catalog, table, typeNames);
    }
}
