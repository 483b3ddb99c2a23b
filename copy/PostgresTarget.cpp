/*
 * Creates tables on a PostgreSQL server and streams rows into them over one libpq connection.
 * execute makes the missing schema and the tables; then each table takes beginRows, addRow for its
 * rows, and commitRows or abandonRows. In between, the connection is in COPY mode and takes no
 * other command, so counts and scripts must wait. Rows gather in buffer_ and leave in pieces, and
 * the server's verdict on them comes only when the COPY ends. Failures of the server surface as
 * CopyError with its own words.
 */
#include "PostgresTarget.h"

#include "report/sql/SqlLiterals.h"

#include <libpq-fe.h>

namespace {

// Rows go to the server in pieces of about this size.
constexpr std::size_t kSendSize = 256 * 1024;

// libpq keeps only the message of the latest operation, so this must be read before the connection
// is used again.
QString serverMessage(const PGconn* connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// A result that frees itself.
class Result {
public:
    // Takes ownership. A null result needs no check: libpq reports it as a fatal error and PQclear
    // ignores it.
    explicit Result(PGresult* result) : result_(result) { }
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }
    ExecStatusType status() const { return PQresultStatus(result_); }

private:
    PGresult* result_;
};

} // namespace

PostgresTarget::PostgresTarget(const QString& connection, const QString& schema)
    : connection_(PQconnectdb(connection.toUtf8().constData()))
{
    try {
        if (PQstatus(connection_) != CONNECTION_OK)
            throw CopyError(QStringLiteral("the PostgreSQL server: %1").arg(serverMessage(connection_)));
        // Zero is success here. Text fields and server messages are both handled as UTF-8,
        // whatever the client's locale.
        if (PQsetClientEncoding(connection_, "UTF8") != 0)
            fail();
        // Makes a backslash in a quoted literal an ordinary character.
        run(QStringLiteral("SET standard_conforming_strings = on"));
        // Notices ("schema exists, skipping") are no problem to show.
        run(QStringLiteral("SET client_min_messages = warning"));
        // The schema is made with the tables, in their transaction: a copy
        // refused before them (names that collide, tables there already)
        // leaves no empty schema behind. Until then the schema that may not be
        // there yet holds no tables.
        if (!schema.isEmpty())
            run(QStringLiteral("SET search_path TO %1").arg(quotedIdentifier(schema)));
    } catch (...) {
        // No destructor runs for an object that was never made.
        PQfinish(connection_);
        throw;
    }
    // Set only once the session is ready; execute creates the schema and clears this.
    missingSchema_ = schema;
}

PostgresTarget::~PostgresTarget()
{
    PQfinish(connection_);
}

const SqlDialect& PostgresTarget::dialect() const
{
    return postgresqlDialect();
}

void PostgresTarget::fail() const
{
    throw CopyError(serverMessage(connection_));
}

// PQexec stops at the first statement that fails and otherwise returns the last one's result, so
// one check covers a whole script.
void PostgresTarget::run(const QString& sql)
{
    const Result result(PQexec(connection_, sql.toUtf8().constData()));
    // A script of comments alone is an empty query.
    if (result.status() != PGRES_COMMAND_OK && result.status() != PGRES_TUPLES_OK
        && result.status() != PGRES_EMPTY_QUERY)
        fail();
}

// Names are compared exactly, case included. Where the schema does not exist yet, current_schema()
// is null and nothing matches. pg_class also lists views, indexes and sequences, so those count as
// well.
QStringList PostgresTarget::existingTables(const SqlSchema& schema)
{
    QStringList existing;
    for (const SqlTable& table : schema.tables) {
        const QByteArray name = table.name.toUtf8();
        const char* values[] = {name.constData()};
        const Result result(
            PQexecParams(connection_,
                         "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                         "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relname = $1",
                         1, nullptr, values, nullptr, nullptr, 0));
        if (result.status() != PGRES_TUPLES_OK)
            fail();
        if (PQntuples(result.get()) > 0)
            existing << table.name;
    }
    return existing;
}

// Needs at least one name. One statement drops all the tables or none; CASCADE takes along what
// depends on them, such as views and other tables' foreign keys.
void PostgresTarget::dropTables(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quotedIdentifier(name);
    run(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(quoted.join(QStringLiteral(", "))));
}

void PostgresTarget::execute(const QStringList& script)
{
    // One string of statements runs as one transaction.
    QString statements = script.join(QLatin1Char('\n'));
    if (!missingSchema_.isEmpty())
        statements.prepend(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;\n").arg(quotedIdentifier(missingSchema_)));
    run(statements);
    // Only after success: a script that fails takes the new schema back with it, and the next call
    // must create it again.
    missingSchema_.clear();
}

void PostgresTarget::beginRows(const SqlTable& table)
{
    // The columns' types as the server made them decide the binary form of their values.
    const QByteArray name = quotedIdentifier(table.name).toUtf8();
    // Quoted, unlike in existingTables, because the cast to regclass parses the name as an
    // identifier and would fold capitals to lower case.
    const char* values[] = {name.constData()};
    // Asked before COPY begins, while the connection still takes queries. The order by attnum is
    // the order in which a COPY without a column list expects the fields. A type outside
    // pg_catalog that shares a built-in's name comes with its schema, so it is not mistaken for
    // the built-in.
    const Result types(PQexecParams(connection_,
                                    "SELECT CASE WHEN t.typnamespace = 'pg_catalog'::regnamespace THEN t.typname "
                                    "ELSE t.oid::regtype::text END FROM pg_catalog.pg_attribute a "
                                    "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid WHERE a.attrelid = $1::regclass "
                                    "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                                    1, nullptr, values, nullptr, nullptr, 0));
    if (types.status() != PGRES_TUPLES_OK)
        fail();
    QStringList typeNames;
    for (int row = 0; row < PQntuples(types.get()); ++row)
        typeNames << QString::fromUtf8(PQgetvalue(types.get(), row, 0));
    QStringList columns;
    for (const QString& column : table.columns)
        columns << column;
    // Raises for a type it cannot write, before the connection enters COPY mode.
    rows_.emplace(columns, typeNames);
    const Result result(PQexec(
        connection_,
        QStringLiteral("COPY %1 FROM STDIN (FORMAT binary)").arg(quotedIdentifier(table.name)).toUtf8().constData()));
    if (result.status() != PGRES_COPY_IN)
        fail();
    buffer_.clear();
    PostgresBinaryRows::appendHead(buffer_);
}

void PostgresTarget::addRow(const std::vector<SqlRowValue>& row)
{
    rows_->appendRow(buffer_, row);
    // Checked after the whole row is in, so a piece may exceed the limit by part of a row.
    if (buffer_.size() >= kSendSize)
        send();
}

void PostgresTarget::send()
{
    // libpq takes its own copy of the bytes, so the buffer can be emptied at once. Success means
    // queued, not accepted by the server.
    if (!buffer_.empty() && PQputCopyData(connection_, buffer_.data(), int(buffer_.size())) != 1)
        fail();
    buffer_.clear();
}

// A null error ends the data normally; a text makes the server fail the COPY and discard its rows.
void PostgresTarget::endCopy(const char* error)
{
    if (PQputCopyEnd(connection_, error) != 1)
        fail();
    QString problem;
    // Read until null even after an error, or the connection would refuse the next command. The
    // first error is kept.
    while (PGresult* result = PQgetResult(connection_)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && problem.isEmpty())
            problem = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    if (!problem.isEmpty())
        throw CopyError(problem);
}

// The end mark must be sent before endCopy closes the stream. No transaction is opened around the
// COPY, so its success commits the rows.
void PostgresTarget::commitRows()
{
    PostgresBinaryRows::appendEnd(buffer_);
    send();
    endCopy(nullptr);
}

// Rows still in the buffer are dropped here; those already sent go when the COPY fails. An empty
// why abandons too, since constData() is never null.
void PostgresTarget::abandonRows(const QString& why)
{
    buffer_.clear();
    try {
        endCopy(why.toUtf8().constData());
    } catch (const CopyError&) {
        // The server says that the copy was abandoned, as asked.
    }
}

// The number arrives as text, in the first column of the first row.
std::uint64_t PostgresTarget::count(const QString& query)
{
    const Result result(PQexec(connection_, query.toUtf8().constData()));
    if (result.status() != PGRES_TUPLES_OK || PQntuples(result.get()) < 1)
        fail();
    return std::uint64_t(QByteArray(PQgetvalue(result.get(), 0, 0)).toULongLong());
}

// Nothing is left to do: scripts and rows were committed as they went in.
void PostgresTarget::finish()
{
}
