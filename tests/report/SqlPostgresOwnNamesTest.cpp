// Names PostgreSQL gives things itself: system columns, the sequence of an
// identity column, the name of a column's CHECK. A script whose names would
// clash with them renames its own, says so, and loads.
#include "tests/support/DumpProcess.h"
#include "tests/support/PostgresSchemaCheck.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/writer/RecordEncoding.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Every field has the name of a system column, which PostgreSQL refuses in CREATE TABLE. The key
// is on xmin, so the new name has to reach the PRIMARY KEY clause as well as the column.
TableContents systemColumns()
{
    return makeTable(QStringLiteral("Sys.DB"),
                     {{"xmin", Type::Long, 4},
                      {"xmax", Type::Long, 4},
                      {"cmin", Type::Long, 4},
                      {"cmax", Type::Long, 4},
                      {"ctid", Type::Alpha, 5},
                      {"tableoid", Type::Long, 4}},
                     1);
}

// PostgreSQL names an unnamed CHECK of a column after table, column and "check", so the one for
// Ref in D becomes D_Ref_check, the name this link already has. Two constraints of one table
// cannot share a name.
TableContents withCheckNamedLikeItsLink()
{
    TableContents detail = makeTable(QStringLiteral("D.DB"), {{"Id", Type::Long, 4}, {"Ref", Type::Long, 4}}, 1);
    // Validity checks count fields from 0 and links count them from 1: the 1 here and the {2} in
    // the link below both mean Ref. The minimum is what gives the column a CHECK.
    ValidityCheck bounded{1, false};
    bounded.minimum = encodeLong(1);
    detail.validity = {bounded};
    detail.masters = {{"D_Ref_check", "M.DB", {2}, {1}, {}, false}};
    detail.writeValidity = true;
    return detail;
}

} // namespace

TEST(SqlPostgresOwnNames, NamesPostgresqlGivesItselfAreRenamedWithANoteAndTheScriptLoads)
{
    // In the second case the clash is between two kinds of things: tables and sequences share one
    // set of names within a schema, and the identity column F of T brings a sequence T_F_seq.
    const struct {
        const char* label;
        std::vector<TableContents> tables;
        QStringList expected; // in the script
    } cases[] = {
        {"system columns",
         {systemColumns()},
         {QStringLiteral("\"xmin_2\" INTEGER,"), QStringLiteral("\"tableoid_2\" INTEGER"),
          QStringLiteral("PRIMARY KEY (\"xmin_2\")"),
          QStringLiteral("-- field \"ctid\" is named \"ctid_2\" here: PostgreSQL keeps the name for a system column")}},
        {"a table named like an identity column's sequence",
         {makeTable(QStringLiteral("T.DB"), {{"F", Type::AutoInc, 4}}, 1),
          makeTable(QStringLiteral("T_F_seq.DB"), {{"A", Type::Long, 4}})},
         {QStringLiteral("CREATE TABLE \"T_F_seq_2\""),
          QStringLiteral("-- table \"T_F_seq.DB\" is named \"T_F_seq_2\" here: PostgreSQL names the sequence of the "
                         "identity column \"F\" so")}},
        {"a link named like a column's CHECK",
         {makeTable(QStringLiteral("M.DB"), {{"Id", Type::Long, 4}}, 1), withCheckNamedLikeItsLink()},
         {QStringLiteral("CONSTRAINT \"D_Ref_check_2\" FOREIGN KEY"),
          QStringLiteral("-- reference \"D_Ref_check\" is named \"D_Ref_check_2\" here: PostgreSQL names the CHECK of "
                         "\"Ref\" so")}},
    };
    QTemporaryDir config;
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    // Each case loads into a schema of its own, own1 to own3, so one server serves them all and no
    // case meets the tables of another.
    int schema = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db(c.tables);
        const DumpRun run = runDumpWith(
            {QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql"), db.path()}, config.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // A missing text does not end the case, so the log also tells whether the script loads.
        for (const QString& expected : c.expected)
            EXPECT_TRUE(run.text().contains(expected)) << expected.toStdString() << "\n" << run.text().toStdString();
        // Loading is the real proof: the server itself would refuse a name that still clashed.
        const PostgresServer::Run load = server.psql(intoSchema(QStringLiteral("own%1").arg(++schema), run.out));
        EXPECT_EQ(load.exitCode, 0) << load.err.toStdString() << "\n" << run.text().toStdString();
    }
}
