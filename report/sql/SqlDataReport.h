#pragma once

#include "SqlDialect.h"
#include "SqlOptions.h"
#include "SqlSchemaPlan.h"

#include "catalogue/DatabaseModel.h"
#include "report/ReportOutput.h"
#include "report/ReportWriter.h"

#include <QStringList>
#include <cstdint>

class Session;

// The parts of a script with rows, as pg_dump names them.
enum class SqlSection { PreData, Data, PostData };
struct SqlSections {
    bool preData = true;
    bool data = true;
    bool postData = true;
};
std::optional<SqlSection> sqlSectionNamed(const QString& name);
QStringList sqlSectionNames();

// What a table's rows did not give the script whole: records it could not
// read to their end (the rows up to the fault are in), or values no SQL
// column holds, which are NULL (count, and the first with why).
struct SqlDataFault {
    enum class Kind { RowsStop, ValuesUnwritable };
    Kind kind;
    QString tableName;
    QString detail;
    std::uint64_t count = 0;
};

// The parts of a script with rows that the rows do not shape, made before
// any output is opened.
struct SqlDataScript {
    SqlSchema schema;
    QStringList opening; // up to BEGIN and the schema (see sqlScriptOpening)
    QStringList preData;
};

// Raises EngineError where the options ask for names the script cannot give.
SqlDataScript planSqlDataScript(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options);

// The database as one SQL script with its rows, in one transaction: the
// tables, then each table's rows (SQLite: INSERT statements of many rows
// each; PostgreSQL: COPY ... FROM stdin blocks), then keys, indexes and
// foreign keys, shaped by the rows as tessarune-copy shapes them; only the
// sections asked for. Rows are read one block at a time, in the code page
// each table was read in, and never held. Returns what the rows did not give
// whole; where rows stop, a comment in the script says so too.
std::vector<SqlDataFault> writeSqlDataReport(Session& session, const DatabaseModel& model, const SqlDialect& dialect,
                                             const SqlDataScript& script, SqlSections sections, ReportOutput& out);

// --format=sql --with-data: that script, planned in begin (where EngineError
// is raised) and written in finish, after which faults() holds what the rows
// did not give whole.
class SqlDataReportWriter : public ReportWriter {
public:
    SqlDataReportWriter(Session& session, const SqlDialect& dialect, const SqlOptions& options, SqlSections sections,
                        ReportOutput& out)
        : session_(session), dialect_(dialect), options_(options), sections_(sections), out_(out)
    {
    }
    void begin(const DatabaseModel& model) override;
    void table(const Table&) override { }
    void finish() override;

    const std::vector<SqlDataFault>& faults() const { return faults_; }

private:
    Session& session_;
    const SqlDialect& dialect_;
    const SqlOptions options_;
    const SqlSections sections_;
    ReportOutput& out_;
    const DatabaseModel* model_ = nullptr;
    std::optional<SqlDataScript> script_;
    std::vector<SqlDataFault> faults_;
};
