// Tables that another program changes or removes between the listing and
// the read, driven by the reader's hook rather than by timing.
#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Installs the hook for as long as it lives.
class ReadHook {
public:
    explicit ReadHook(TableReadHook hook) { setTableReadHookForTesting(std::move(hook)); }
    ~ReadHook() { setTableReadHookForTesting({}); }
    ReadHook(const ReadHook&) = delete;
    ReadHook& operator=(const ReadHook&) = delete;
};

TableContents changingTable()
{
    TableContents table = makeTable(QStringLiteral("T.DB"), {{"Id", Type::Long, 4}, {"Name", Type::Alpha, 20}}, 1);
    table.indexes = {{"ByName", {2}, IndexBits::CaseInsensitive, true}};
    return table;
}

// What happens to the files of T.DB before each attempt to read it.
using Change = std::function<void(TestDatabase& db, int attempt)>;

void writeCut(TestDatabase& db, const QString& file, qsizetype length)
{
    db.writeFile(file, tableFiles(changingTable()).at(file).left(length));
}

void writeWhole(TestDatabase& db, const QString& file)
{
    db.writeFile(file, tableFiles(changingTable()).at(file));
}

struct ChangeCase {
    const char* what;
    Change change;
    std::vector<int> attempts; // the attempts the reader makes
    const char* fault; // the message that fails the read, or nullptr
    const char* note; // the note that leaves the table or a file out, or nullptr
    std::vector<QString> tablesRead; // in listing order
    std::size_t indexesOfT = 0; // where T.DB is read: its primary index and those of its index files
};

const ChangeCase kChangeCases[] = {
    {"rewritten in place while read: cut short first, whole again",
     [](TestDatabase& db, int attempt) {
         if (attempt == 0)
             writeCut(db, QStringLiteral("T.DB"), 0x100);
         else
             writeWhole(db, QStringLiteral("T.DB"));
     },
     {0, 1},
     nullptr,
     nullptr,
     {"Other.DB", "T.DB"},
     2},
    {"index file rewritten while read",
     [](TestDatabase& db, int attempt) {
         if (attempt == 0)
             writeCut(db, QStringLiteral("T.XG0"), 0x60);
         else
             writeWhole(db, QStringLiteral("T.XG0"));
     },
     {0, 1},
     nullptr,
     nullptr,
     {"Other.DB", "T.DB"},
     2},
    {"removed after the listing",
     [](TestDatabase& db, int) { QFile::remove(db.path() + QStringLiteral("/T.DB")); },
     {0},
     nullptr,
     "T.DB: removed since the folder was listed; left out",
     {"Other.DB"}},
    {"index file removed after the listing",
     [](TestDatabase& db, int) { QFile::remove(db.path() + QStringLiteral("/T.XG0")); },
     {0},
     nullptr,
     "T.XG0: removed since the folder was listed; left out",
     {"Other.DB", "T.DB"},
     1},
    {"damaged for good",
     [](TestDatabase& db, int) { writeCut(db, QStringLiteral("T.DB"), 0x100); },
     {0, 1},
     "T.DB: the file is 256 bytes long but its header claims 2048 bytes",
     nullptr,
     {}},
};

} // namespace

TEST(ChangingFiles, ATableChangedOrRemovedWhileReadIsReadAgainOrLeftOut)
{
    for (const ChangeCase& change : kChangeCases) {
        TestDatabase db({makeTable(QStringLiteral("Other.DB"), {{"A", Type::Alpha, 1}}), changingTable()});
        std::vector<int> attempts;
        const ReadHook hook([&](const QString& tableName, int attempt) {
            if (tableName != QLatin1String("T.DB"))
                return;
            attempts.push_back(attempt);
            change.change(db, attempt);
        });
        Session session;
        try {
            const DatabaseModel model = readDatabase(session, db.path());
            EXPECT_EQ(change.fault, nullptr) << change.what << ": read without a fault";
            QStringList read;
            for (const Table& table : model.tables)
                read << table.name;
            EXPECT_EQ(read, QStringList(change.tablesRead.begin(), change.tablesRead.end())) << change.what;
            EXPECT_EQ(notesOf(model.leftOut), change.note ? QStringList(QLatin1String(change.note)) : QStringList())
                << change.what;
            for (const Table& table : model.tables) {
                if (table.name == QLatin1String("T.DB")) {
                    EXPECT_EQ(table.fields.size(), 2u) << change.what;
                    EXPECT_EQ(table.indexes.size(), change.indexesOfT) << change.what;
                }
            }
        } catch (const EngineError& error) {
            ASSERT_NE(change.fault, nullptr) << change.what << ": " << error.message().toStdString();
            EXPECT_EQ(error.message(), QLatin1String(change.fault)) << change.what;
        }
        EXPECT_EQ(attempts, change.attempts) << change.what;
    }
}
