/*
 * Writes a database as one SQL script: opening, schema, rows, keys, COMMIT, without the sections
 * not asked for. planSqlDataScript makes the text that does not depend on rows; writeSqlDataReport
 * then streams the records of each table through convertRecord into a RowWriter and collects the
 * facts sqlPostData needs for the keys. An EngineError while reading ends that table's rows, not
 * the script. SqlDataReportWriter plans in begin and writes in finish, so begin must have
 * succeeded first.
 */
#include "SqlDataReport.h"

#include "SqlLiterals.h"
#include "SqlReport.h"
#include "SqlRowValues.h"
#include "SqlSchemaPlan.h"

#include "engine/EngineError.h"
#include "engine/RecordStream.h"

namespace {

// Rows per INSERT statement: few statements, none of them huge.
constexpr std::uint64_t kRowsPerInsert = 500;

// The order must match the enumerators of SqlSection, since sqlSectionNamed casts a position in
// this list to that type.
const QStringList kSectionNames = {QStringLiteral("pre-data"), QStringLiteral("data"), QStringLiteral("post-data")};

// Writes the rows of one table at a time, called as begin, add for each row, end. With a null
// output it writes nothing, so the caller can read rows for their facts alone.
class RowWriter {
public:
    RowWriter(const SqlDialect& dialect, ReportOutput* out) : dialect_(dialect), out_(out) { }

    void begin(const SqlTable& table)
    {
        table_ = &table;
        inBatch_ = 0;
        if (out_ && copies())
            out_->writeLine(QStringLiteral("COPY %1 FROM stdin;").arg(quotedIdentifier(table.name)));
    }

    void add(const std::vector<SqlRowValue>& row)
    {
        if (!out_)
            return;
        if (copies()) {
            line_.clear();
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0)
                    line_ += '\t';
                appendCopyField(line_, row[i]);
            }
            line_ += '\n';
            out_->write(QByteArrayView(line_.data(), qsizetype(line_.size())));
            return;
        }
        QStringList literals;
        for (const SqlRowValue& value : row)
            literals << sqlRowLiteral(dialect_, value);
        // A row is left without a line break, so the next one can put "," after it and endBatch
        // ";". 1200 rows give statements of 500, 500 and 200 rows, the last closed by end.
        if (inBatch_ == 0)
            out_->writeLine(QStringLiteral("INSERT INTO %1 VALUES").arg(quotedIdentifier(table_->name)));
        else
            out_->writeLine(QStringLiteral(","));
        out_->write(QStringLiteral("(") + literals.join(QStringLiteral(", ")) + QLatin1Char(')'));
        if (++inBatch_ == kRowsPerInsert)
            endBatch();
    }

    void end()
    {
        if (!out_)
            return;
        if (copies())
            out_->writeLine(QStringLiteral("\\."));
        else
            endBatch();
    }

private:
    // The way masters are added also picks the row format: AlterTable (PostgreSQL) means COPY,
    // Inline (SQLite) means INSERT.
    bool copies() const { return dialect_.laterMaster == SqlDialect::LaterMaster::AlterTable; }

    void endBatch()
    {
        // No statement is open for a table without rows or just after a full batch, and a lone ";"
        // must not be written then.
        if (inBatch_ > 0)
            out_->writeLine(QStringLiteral(";"));
        inBatch_ = 0;
    }

    const SqlDialect& dialect_;
    ReportOutput* out_;
    const SqlTable* table_ = nullptr;
    std::uint64_t inBatch_ = 0;
    // Kept between rows so that its room is reused.
    std::string line_;
};

void writeLines(const QStringList& lines, ReportOutput& out)
{
    for (const QString& line : lines)
        out.writeLine(line);
}

} // namespace

std::optional<SqlSection> sqlSectionNamed(const QString& name)
{
    const qsizetype at = kSectionNames.indexOf(name);
    return at < 0 ? std::nullopt : std::optional<SqlSection>(SqlSection(at));
}

QStringList sqlSectionNames()
{
    return kSectionNames;
}

SqlDataScript planSqlDataScript(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options)
{
    // The schema is planned first because sqlPreData below reads it from the script.
    SqlDataScript script{planSqlSchema(model, dialect, options), {}, {}};
    script.opening = sqlScriptOpening(model, dialect, options, QStringLiteral("schema and rows"));
    script.preData = sqlPreData(script.schema, dialect, options).script;
    return script;
}

std::vector<SqlDataFault> writeSqlDataReport(Session& session, const DatabaseModel& model, const SqlDialect& dialect,
                                             const SqlDataScript& script, SqlSections sections, ReportOutput& out)
{
    const SqlSchema& schema = script.schema;
    writeLines(script.opening, out);
    if (sections.preData)
        writeLines(script.preData, out);

    // The rows decide the keys after them, so they are read for either part.
    std::vector<SqlDataFault> faults;
    // Indexed by position in schema.tables, not by creation order, in which the loop below fills
    // it.
    std::vector<SqlRowFacts> facts(schema.tables.size());
    if (sections.data || sections.postData) {
        RowWriter writer(dialect, sections.data ? &out : nullptr);
        for (const std::size_t index : schema.creationOrder) {
            const SqlTable& table = schema.tables[index];
            if (sections.data) {
                out.writeLine(QString());
                out.writeLine(commentLine(QStringLiteral("Rows of ") + table.table->name));
            }
            std::vector<FieldValue> values;
            std::vector<SqlRowValue> row(table.columns.size());
            bool begun = false;
            std::optional<QString> fault;
            UnwritableValues unwritable;
            try {
                RecordStream records(session, model.name, table.table->name,
                                     table.table->properties.overrideCodePage());
                // Comes after the stream is opened: if opening throws, no COPY line has been
                // written and begun stays false.
                writer.begin(table);
                begun = true;
                while (records.next(values)) {
                    convertRecord(values, records.fields(), row, unwritable);
                    // Once one record has a blank, the fact stays true for the table. These facts
                    // are gathered even when the rows themselves are not written.
                    facts[index].blankKeyPart = facts[index].blankKeyPart || hasBlankKeyPart(table, values);
                    facts[index].blankCounter = facts[index].blankCounter || hasBlankCounter(table, values);
                    writer.add(row);
                }
            } catch (const EngineError& error) {
                fault = error.message();
                faults.push_back({SqlDataFault::Kind::RowsStop, table.table->name, *fault, 0});
            }
            if (unwritable.count > 0 && sections.data)
                faults.push_back({SqlDataFault::Kind::ValuesUnwritable, table.table->name, unwritable.firstReason,
                                  unwritable.count});
            // Runs after a read error too, since an open COPY block or INSERT must be closed
            // before the comment below and the next table.
            if (begun)
                writer.end();
            if (fault && sections.data)
                out.writeLine(
                    commentLine(QStringLiteral("The rows of %1 stop here: %2").arg(table.table->name, *fault)));
        }
    }
    if (sections.postData) {
        out.writeLine(QString());
        writeLines(sqlPostData(schema, dialect, facts), out);
    }
    // Written whatever the sections, because the opening has already begun the transaction.
    out.writeLine(QString());
    out.writeLine(QStringLiteral("COMMIT;"));
    return faults;
}

void SqlDataReportWriter::begin(const DatabaseModel& model)
{
    // Only the address is kept, so the model must live until finish has run.
    model_ = &model;
    script_ = planSqlDataScript(model, dialect_, options_);
}

void SqlDataReportWriter::finish()
{
    faults_ = writeSqlDataReport(session_, *model_, dialect_, *script_, sections_, out_);
}
