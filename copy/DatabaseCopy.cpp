/*
 * Copies a database's tables into an SQL target. copyDatabase reads the definitions, plans the
 * schema, refuses or drops tables already there, creates the new ones and has a Copier stream the
 * rows table by table. What the rows turn out to hold is gathered for each table in SqlRowFacts,
 * first by copyRows and then by the two note functions, and is handed to sqlPostData for the
 * closing statements. Trouble with a single table's rows is added to one problem list and the copy
 * goes on.
 */
#include "DatabaseCopy.h"

#include "catalogue/DatabaseModel.h"
#include "engine/EngineError.h"
#include "engine/RecordStream.h"
#include "engine/Session.h"
#include "report/sql/SqlLiterals.h"
#include "report/sql/SqlReport.h"

namespace {

// Progress is shown once per this many rows, not per row.
constexpr std::uint64_t kProgressStep = 4096;

QString qualifiedColumn(const QString& alias, const SqlTable& table, int position)
{
    // Key positions count from 1, so position 1 names columns[0].
    return alias + QLatin1Char('.') + quotedIdentifier(table.columns[std::size_t(position - 1)]);
}

// Rows of the detail whose key columns are all filled (a foreign key checks
// no other row) and that no master row matches.
QString orphanQuery(const SqlSchema& schema, const SqlTable& detail, const SqlForeignKey& key)
{
    const SqlTable& master = schema.tables[key.master];
    QStringList filled;
    QStringList matched;
    // detailFields and masterFields run in parallel: entry i of one is matched with entry i of the
    // other.
    for (std::size_t i = 0; i < key.detailFields.size(); ++i) {
        const QString column = qualifiedColumn(QStringLiteral("d"), detail, key.detailFields[i]);
        filled << column + QStringLiteral(" IS NOT NULL");
        matched << qualifiedColumn(QStringLiteral("m"), master, key.masterFields[i]) + QStringLiteral(" = ") + column;
    }
    // For one key column No, and with quoting aside, the condition reads d.No IS NOT NULL AND NOT
    // EXISTS (... WHERE m.No = d.No). The four texts go in through one arg call, because chained
    // calls would also replace a "%2" inside a table's name.
    return QStringLiteral("SELECT count(*) FROM %1 AS d WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS m WHERE %4)")
        .arg(quotedIdentifier(detail.name), filled.join(QStringLiteral(" AND ")), quotedIdentifier(master.name),
             matched.join(QStringLiteral(" AND ")));
}

// SQLite's lone INTEGER PRIMARY KEY is the row number: NULL there gets the next one.
bool keyIsRowNumber(const SqlTable& table)
{
    // The size is tested first, so primaryKey[0] is not read for a table without a key.
    return table.primaryKey.size() == 1
        && table.types[std::size_t(table.primaryKey[0] - 1)].name == QLatin1String("INTEGER");
}

class Copier {
public:
    Copier(Session& session, const QString& databaseName, CopyTarget& target,
           const std::function<void(const CopyProgress&)>& progress)
        : session_(session), databaseName_(databaseName), target_(target), progress_(progress)
    {
    }

    // Copies the table's rows; false where it failed, with the problem noted.
    bool copyRows(const SqlTable& table, SqlRowFacts& facts)
    {
        const QString& name = table.table->name;
        std::uint64_t read = 0;
        std::uint64_t blankKeys = 0;
        std::uint64_t blankCounters = 0;
        UnwritableValues unwritable;
        bool begun = false;
        QString stop; // the damage the records stop at, as the exports keep the rows before it
        try {
            // Opened before the target begins its transaction, so a table whose records cannot be
            // opened leaves nothing to roll back.
            RecordStream records(session_, databaseName_, name, table.table->properties.overrideCodePage());
            target_.beginRows(table);
            // Set after beginRows has returned, so that failed() abandons rows only where a
            // transaction was begun.
            begun = true;
            std::vector<FieldValue> values;
            std::vector<SqlRowValue> row(table.columns.size());
            // The inner try separates damage met part-way from a failure to open. An EngineError
            // here ends the reading, but the rows added so far are still committed; a CopyError
            // passes through to the outer handler and the table's rows are abandoned.
            try {
                while (records.next(values)) {
                    convertRecord(values, records.fields(), row, unwritable);
                    if (hasBlankKeyPart(table, values))
                        ++blankKeys;
                    if (hasBlankCounter(table, values))
                        ++blankCounters;
                    target_.addRow(row);
                    ++read;
                    // progressRows_ runs on across tables: after a first table of 4000 rows, the
                    // second shows progress at its 96th row.
                    if (++progressRows_ % kProgressStep == 0)
                        showProgress();
                }
            } catch (const EngineError& error) {
                stop = error.message();
            }
            // A refused commit reaches the CopyError handler with begun still true, so abandonRows
            // is called for it as well.
            target_.commitRows();
        } catch (const EngineError& error) {
            return failed(table, begun, CopyProblem::Kind::RowsUnreadable, error.message());
        } catch (const CopyError& error) {
            return failed(table, begun, CopyProblem::Kind::TargetRefused, error.detail());
        }
        if (!stop.isEmpty())
            problems_.push_back({CopyProblem::Kind::RowsStop, name, stop, read, 0});
        // Reached only after the commit; a table that failed earlier keeps the facts it was given.
        facts.blankKeyPart = blankKeys > 0;
        facts.blankCounter = blankCounters > 0;
        const bool identity = target_.dialect().autoIncrement == SqlDialect::AutoIncrement::Identity;
        // A blank key part is reported in one of two ways: by the dialect's identity columns, or
        // by a key that numbers its own rows. In other cases it gets no problem entry, though the
        // facts still record it.
        if (blankKeys > 0 && identity)
            problems_.push_back({CopyProblem::Kind::BlankKeyPart, name, {}, blankKeys, 0});
        else if (blankKeys > 0 && keyIsRowNumber(table))
            problems_.push_back({CopyProblem::Kind::KeyNumbered, name, {}, blankKeys, 0});
        if (blankCounters > 0 && identity)
            problems_.push_back({CopyProblem::Kind::BlankCounter, name, {}, blankCounters, 0});
        if (unwritable.count > 0)
            problems_.push_back(
                {CopyProblem::Kind::ValuesUnwritable, name, unwritable.firstReason, unwritable.count, 0});
        // Asks the target itself how many rows it holds rather than relying on the rows handed
        // over. With 100 read and 98 held, the problem carries 98 and then 100, and the table does
        // not count as copied.
        const std::uint64_t held = target_.count(
            QStringLiteral("SELECT count(*) FROM %1").arg(quotedIdentifier(table.name)));
        rows_ += held;
        if (held != read) {
            problems_.push_back({CopyProblem::Kind::CountDiffers, name, {}, held, read});
            return false;
        }
        // A table cut short by damage keeps its rows in the target but does not count as copied.
        return stop.isEmpty();
    }

    void noteOrphans(const SqlSchema& schema, std::size_t index, SqlRowFacts& facts)
    {
        const SqlTable& table = schema.tables[index];
        for (const SqlForeignKey& key : table.foreignKeys) {
            const std::uint64_t orphans = target_.count(orphanQuery(schema, table, key));
            // One entry for each foreign key, zeros included, so that the counts line up with
            // table.foreignKeys.
            facts.orphans.push_back(orphans);
            if (orphans > 0)
                problems_.push_back(
                    {CopyProblem::Kind::Orphans, table.table->name, schema.tables[key.master].table->name, orphans, 0});
        }
    }

    void noteCheckBreaks(const SqlTable& table, const std::vector<SqlColumnCheck>& checks, SqlRowFacts& facts)
    {
        for (const SqlColumnCheck& check : checks) {
            // Where the condition is NULL, NOT of it is NULL too and the row is not counted, just
            // as an SQL CHECK lets such a row pass.
            const std::uint64_t breaking = target_.count(QStringLiteral("SELECT count(*) FROM %1 WHERE NOT (%2)")
                                                             .arg(quotedIdentifier(table.name), check.condition));
            facts.checkBreaks.push_back(breaking);
            // check.column indexes the fields from 0, unlike the key positions, which count from
            // 1.
            if (breaking > 0)
                problems_.push_back({CopyProblem::Kind::CheckBroken, table.table->name,
                                     table.table->fields[check.column].Name, breaking, 0});
        }
    }

    void tableDone()
    {
        // Called for failed tables as well, so progress moves on past them; it also shows rows
        // added since the last full step.
        ++tablesDone_;
        showProgress();
    }

    void setTables(std::size_t tables) { tables_ = tables; }
    // Hands out the list itself: copyDatabase adds its own entries to it and moves it into the
    // summary at the end.
    std::vector<CopyProblem>& problems() { return problems_; }
    std::uint64_t rows() const { return rows_; }

private:
    // Returns false in every case so that copyRows can note the problem and return in one
    // statement.
    bool failed(const SqlTable& table, bool begun, CopyProblem::Kind kind, const QString& why)
    {
        if (begun) {
            try {
                target_.abandonRows(why);
            } catch (const CopyError&) {
                // The table's rows are gone either way; the first reason is the one to name.
            }
        }
        problems_.push_back({kind, table.table->name, why, 0, 0});
        return false;
    }

    void showProgress()
    {
        if (progress_)
            progress_({tablesDone_, tables_, progressRows_});
    }

    // The session, name, target and progress function are held by reference and must outlive the
    // Copier.
    Session& session_;
    const QString& databaseName_;
    CopyTarget& target_;
    const std::function<void(const CopyProgress&)>& progress_;
    std::vector<CopyProblem> problems_;
    std::size_t tables_ = 0;
    std::size_t tablesDone_ = 0;
    std::uint64_t progressRows_ = 0;
    std::uint64_t rows_ = 0;
};

} // namespace

bool CopyProblem::isFailure() const
{
    switch (kind) {
    case Kind::TableUnreadable:
    case Kind::RowsUnreadable:
    case Kind::RowsStop:
    case Kind::TargetRefused:
    case Kind::CountDiffers:
    case Kind::AfterRowsRefused: return true;
    case Kind::BlankKeyPart:
    case Kind::BlankCounter:
    case Kind::KeyNumbered:
    case Kind::Orphans:
    case Kind::CheckBroken:
    case Kind::ValuesUnwritable:
    case Kind::CodePageUndecodable:
    case Kind::IndexLeftOut:
    case Kind::FileLeftOut: return false;
    }
    // Reached only by a value outside the kinds listed above, which then counts as a failure.
    return true;
}

CopySummary copyDatabase(Session& session, const QString& databaseName, CopyTarget& target, const CopyOptions& options,
                         const std::function<void(const CopyProgress&)>& progress)
{
    ReadOptions reading;
    // An unreadable table becomes an entry in model.failures instead of ending the copy.
    reading.onFailure = OnTableFailure::GoOn;
    reading.table.judgePrimaryIndex = true;
    reading.table.codePages = options.codePages;
    // As in the exports: a faulty index file is left out of its table, which is copied without it.
    reading.table.indexFaults = IndexFaults::Collect;
    const DatabaseModel model = readDatabase(session, databaseName, reading);
    const SqlDialect& dialect = target.dialect();
    const SqlSchema schema = planSqlSchema(model, dialect, options.sql);

    // Looked up before anything is changed, so that TargetOccupied leaves the target's tables as
    // they were.
    const QStringList existing = target.existingTables(schema);
    if (!existing.isEmpty() && !options.replace)
        throw TargetOccupied(existing);
    if (!existing.isEmpty())
        target.dropTables(existing);
    const SqlPreData preData = sqlPreData(schema, dialect);
    // A CopyError from here is not caught and ends the copy, since the rows have no tables to go
    // into.
    target.execute(preData.script);

    Copier copier(session, databaseName, target, progress);
    std::vector<CopyProblem>& problems = copier.problems();
    for (const LeftOutFile& file : model.leftOut)
        problems.push_back({CopyProblem::Kind::FileLeftOut, file.table, {}, 0, 0, {}, file});
    for (const TableFailure& failure : model.failures)
        problems.push_back({CopyProblem::Kind::TableUnreadable, failure.tableName, failure.error.detail(), 0, 0});
    for (const Table& table : model.tables) {
        for (const FileProblem& index : table.problems)
            problems.push_back({CopyProblem::Kind::IndexLeftOut, table.name, {}, 0, 0, index});
        // The code page number goes in the place where other problems carry their row count.
        if (!table.properties.codePageDecodable)
            problems.push_back(
                {CopyProblem::Kind::CodePageUndecodable, table.name, {}, table.properties.effectiveCodePage, 0});
    }
    copier.setTables(schema.tables.size());
    CopySummary summary;
    // Unreadable tables count too: 10 planned and 2 unreadable give 12, so tablesCopied falls
    // short of the total.
    summary.tables = schema.tables.size() + model.failures.size();
    // Indexed like schema.tables, not by place in creationOrder.
    std::vector<SqlRowFacts> facts(schema.tables.size());
    for (const std::size_t index : schema.creationOrder) {
        if (copier.copyRows(schema.tables[index], facts[index]))
            ++summary.tablesCopied;
        copier.tableDone();
    }
    // A separate pass after the rows of all tables, because counting orphans needs the master
    // table filled, and a master may come later in the order or be the table itself.
    for (const std::size_t index : schema.creationOrder) {
        copier.noteCheckBreaks(schema.tables[index], preData.checks[index], facts[index]);
        copier.noteOrphans(schema, index, facts[index]);
    }
    try {
        // The rows are already committed by now, so a refusal is noted as a problem and finish()
        // still runs.
        target.execute(sqlPostData(schema, dialect, facts));
    } catch (const CopyError& error) {
        problems.push_back({CopyProblem::Kind::AfterRowsRefused, {}, error.detail(), 0, 0});
    }
    target.finish();
    summary.rows = copier.rows();
    summary.problems = std::move(problems);
    return summary;
}
