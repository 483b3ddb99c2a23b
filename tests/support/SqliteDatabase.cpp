/*
 * Runs SQL on one SQLite connection, held in db_ from construction to destruction, so tables, rows
 * and attached files carry over from one call to the next. Scripts and attachments report only an
 * error text, empty on success. Queries step a prepared statement and turn its rows into QVariants
 * whose types follow SQLite's storage classes.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>
#include <stdexcept>

SqliteDatabase::SqliteDatabase()
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open an SQLite database in memory");
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(db_);
}

QString SqliteDatabase::attach(const QString& file, const QString& schema)
{
    // The path goes into a quoted literal, so a quote in it is doubled: a'b.db becomes 'a''b.db'.
    // The schema name goes in as it stands.
    QString quoted = file;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return run(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(quoted, schema));
}

QString SqliteDatabase::run(const QString& script)
{
    char* message = nullptr;
    // Execution stops at the first statement that fails; what ran before it stays in effect unless
    // the script opened a transaction.
    if (sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    const QString error = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return error;
}

std::vector<SqliteDatabase::Row> SqliteDatabase::query(const QString& statement, QString* error)
{
    std::vector<Row> rows;
    sqlite3_stmt* prepared = nullptr;
    const QByteArray sql = statement.toUtf8();
    int status = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &prepared, nullptr);
    if (status == SQLITE_OK)
        status = sqlite3_step(prepared);
    // After the loop, status is SQLITE_DONE or the error that ended it; rows read before an error
    // are still returned.
    for (; status == SQLITE_ROW; status = sqlite3_step(prepared)) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
            switch (sqlite3_column_type(prepared, column)) {
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(prepared, column))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(prepared, column)); break;
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, column)),
                                                   sqlite3_column_bytes(prepared, column)));
                break;
            case SQLITE_BLOB:
                row.emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(prepared, column)),
                                            sqlite3_column_bytes(prepared, column)));
                break;
            default: row.emplace_back(); break;
            }
        }
        rows.push_back(std::move(row));
    }
    if (error)
        *error = status == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    // Finalizing the null statement left by a failed prepare does nothing.
    sqlite3_finalize(prepared);
    return rows;
}
