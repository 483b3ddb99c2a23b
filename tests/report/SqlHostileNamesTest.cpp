// Names no SQL identifier could hold unquoted, and text values with quotes,
// go through the SQL scripts of both dialects into the real servers intact.
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"
#include "tests/support/SqliteSchemaCheck.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

struct HostileName {
    const char* what;
    QString name; // Latin-1 only: the fixture stores it in code page 1252
};

const HostileName kHostileNames[] = {
    {"spaces", QStringLiteral("first name")},
    {"double quotes", QStringLiteral("say \"hi\"")},
    {"a single quote", QStringLiteral("it's")},
    {"reserved word select", QStringLiteral("select")},
    {"reserved word order", QStringLiteral("order")},
    {"non-ASCII letters", QString::fromUtf8("Größe")},
    {"only digits", QStringLiteral("123")},
    {"hash", QStringLiteral("#")},
    {"a line break", QStringLiteral("line\nbreak")},
    {"the field separator of index lists", QStringLiteral("a;b")},
    {"a comment marker", QStringLiteral("-- x")},
    {"a backslash", QStringLiteral("C:\\x")},
    {"percent signs as in Qt's placeholders", QStringLiteral("50%2 %1")},
};

// A master table named after the case, keyed on a field of that name, with
// an index of that name and a default holding quotes and the name; and a
// detail table, named after the case too and numbered by autoincrement,
// whose field of that name refers to it through a link of that name.
std::vector<TableContents> hostileTables(const QString& name)
{
    const QByteArray stored = name.toLatin1();
    TableContents master = makeTable(name + QStringLiteral(".db"),
                                     {{stored, Type::Alpha, 20}, {"Value", Type::Alpha, 40}}, 1);
    master.indexes = {{stored, {2}, IndexBits::CaseInsensitive}};
    master.validity = {{1, false, false, {}, {}, encodeAlpha("it's \"" + stored + "\" \\", 40), stored}};
    master.details = {{stored, stored + " detail.db", {2}, {}}};
    master.writeValidity = true;
    TableContents detail = makeTable(name + QStringLiteral(" detail.db"),
                                     {{"Id", Type::AutoInc, 4}, {stored, Type::Alpha, 20}}, 1);
    detail.indexes = {{{}, {2}}};
    detail.masters = {{stored, stored + ".db", {2}, {1}, {}, true}};
    detail.writeValidity = true;
    return {master, detail};
}

// The JSON document lists an index's fields split at ";" and line breaks;
// the fixture knows them whole.
std::vector<ExpectedTable> expectedHostileTables(const QJsonObject& json, const QString& name)
{
    std::vector<ExpectedTable> tables = expectedTables(json, documentedTypes());
    for (ExpectedTable& table : tables) {
        const bool master = table.name == name;
        table.primaryKey = {master ? name : QStringLiteral("Id")};
        for (ExpectedIndex& index : table.indexes)
            index.fields = {master ? QStringLiteral("Value") : name};
    }
    return tables;
}

} // namespace

TEST(SqlHostileNames, LoadIntoSqliteWithEveryNameAndValueIntact)
{
    QTemporaryDir config;
    for (const HostileName& hostile : kHostileNames) {
        SCOPED_TRACE(hostile.what);
        TestDatabase db(hostileTables(hostile.name));
        const DumpedDatabase dumped = dumpForSql(db.path(), config.path());
        ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
        SqliteDatabase sqlite;
        const QString error = sqlite.run(QString::fromUtf8(dumped.sqlite));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << dumped.sqlite.toStdString();
        const std::vector<ExpectedTable> tables = expectedHostileTables(dumped.json, hostile.name);
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(sqlite
                      .query(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name <> "
                                            "'sqlite_sequence'"))[0][0]
                      .toInt(),
                  2);
        for (const ExpectedTable& table : tables)
            expectSqliteTable(sqlite, table);
    }
}

TEST(SqlHostileNames, LoadIntoPostgresqlWithEveryNameAndValueIntact)
{
    QTemporaryDir config;
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    PostgresTypeNames typeNames;
    int schema = 0;
    for (const HostileName& hostile : kHostileNames) {
        SCOPED_TRACE(hostile.what);
        TestDatabase db(hostileTables(hostile.name));
        const DumpedDatabase dumped = dumpForSql(db.path(), config.path());
        ASSERT_TRUE(dumped.problems.isEmpty()) << dumped.problems.toStdString();
        const QString schemaName = QStringLiteral("case%1").arg(++schema);
        const PostgresServer::Run load = server.psql(intoSchema(schemaName, dumped.postgresql));
        ASSERT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << dumped.postgresql.toStdString();
        EXPECT_TRUE(load.err.isEmpty()) << load.err.toStdString();
        const QJsonObject catalog = postgresCatalog(server, schemaName);
        QStringList tableNames;
        for (const QJsonValue& table : catalog[QStringLiteral("tables")].toArray())
            tableNames << table.toString();
        tableNames.sort();
        QStringList expectedNames{hostile.name + QStringLiteral(" detail"), hostile.name};
        expectedNames.sort();
        EXPECT_EQ(tableNames, expectedNames);
        for (const ExpectedTable& table : expectedHostileTables(dumped.json, hostile.name))
            expectPostgresTable(server, catalog, table, typeNames);
    }
}
