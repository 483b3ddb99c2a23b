#include "SqliteTarget.h"

#include "RemovedOnSignal.h"

#include "engine/NativePath.h"
#include "report/sql/SqlLiterals.h"

#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Refuses what no copy replaces, and a database where replacing it is not asked for.
void refuseUntakeable(const TargetFile& target, bool replace)
{
    if (!target.takeable())
        throw TargetUnfit(target);
    if (target.kind == TargetFile::Kind::Database && !replace)
        throw TargetOccupied({target.path});
}

} // namespace

SqliteTarget::SqliteTarget(const TargetFile& target, bool replace) : target_(target), replace_(replace)
{
    refuseUntakeable(target_, replace_);
    // Beside the place it takes, so that taking it is a rename.
    QTemporaryFile building(target_.place + QStringLiteral(".XXXXXX.partial"));
    building.setAutoRemove(false);
    {
        // A signal that ends the program waits until the file it is to remove is named.
        const SignalsHeld held;
        if (!building.open())
            throw CopyError(QStringLiteral("%1: %2").arg(target_.path, building.errorString()));
        building_ = building.fileName();
        removeOnSignal(nativePathOf(building_));
    }
    building.close();
    if (sqlite3_open_v2(nativePathOf(building_).constData(), &database_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open %1").arg(building_));
    // The file is not the target until it is finished: a crash leaves a
    // .partial file to remove, never a half target.
    run(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"));
    // Legacy rows may break a column's CHECK, which SQLite takes only with
    // the table: they go in past it and are counted, and it holds for rows
    // to come (in this connection only is it set aside).
    run(QStringLiteral("PRAGMA ignore_check_constraints = ON;"));
}

SqliteTarget::~SqliteTarget()
{
    closeDatabase();
    if (!building_.isEmpty()) {
        std::remove(nativePathOf(building_).constData());
        keepOnSignal();
    }
}

void SqliteTarget::closeDatabase()
{
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(database_);
    database_ = nullptr;
}

const SqlDialect& SqliteTarget::dialect() const
{
    return sqliteDialect();
}

// A new file holds no tables.
QStringList SqliteTarget::existingTables(const SqlSchema&)
{
    return {};
}

void SqliteTarget::dropTables(const QStringList&)
{
}

void SqliteTarget::fail(const QString& what) const
{
    throw CopyError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(database_))));
}

void SqliteTarget::run(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(database_, utf8(sql).constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        throw CopyError(detail);
    }
}

void SqliteTarget::execute(const QStringList& script)
{
    run(QStringLiteral("BEGIN;\n") + script.join(QLatin1Char('\n')) + QStringLiteral("\nCOMMIT;"));
}

void SqliteTarget::beginRows(const SqlTable& table)
{
    QStringList parameters;
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        parameters << QStringLiteral("?");
    const QByteArray sql = utf8(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                    .arg(quotedIdentifier(table.name), parameters.join(QStringLiteral(", "))));
    texts_.resize(table.columns.size());
    run(QStringLiteral("BEGIN"));
    if (sqlite3_prepare_v2(database_, sql.constData(), int(sql.size()), &insert_, nullptr) != SQLITE_OK)
        fail(QStringLiteral("INSERT INTO %1").arg(table.name));
}

void SqliteTarget::addRow(const std::vector<SqlRowValue>& row)
{
    const auto bindText = [this](int at, const std::string& text) {
        return sqlite3_bind_text64(insert_, at, text.data(), sqlite3_uint64(text.size()), SQLITE_STATIC, SQLITE_UTF8);
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int at = int(i + 1);
        const SqlRowValue& value = row[i];
        int status = SQLITE_OK;
        if (std::holds_alternative<SqlNull>(value)) {
            status = sqlite3_bind_null(insert_, at);
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            status = sqlite3_bind_int64(insert_, at, *integer);
        } else if (const auto* number = std::get_if<double>(&value)) {
            status = sqlite3_bind_double(insert_, at, *number);
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            // The row outlives the statement's step: its bytes need no copy.
            status = sqlite3_bind_blob64(insert_, at, bytes->constData(), sqlite3_uint64(bytes->size()), SQLITE_STATIC);
        } else if (const auto* text = std::get_if<SqlText>(&value)) {
            status = bindText(at, text->utf8);
        } else {
            // Decimals, dates and times go in as their text.
            std::string& written = texts_[i];
            written.clear();
            appendSqlText(written, value);
            status = bindText(at, written);
        }
        if (status != SQLITE_OK)
            fail(QStringLiteral("a value"));
    }
    const int stepped = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (stepped != SQLITE_DONE)
        fail(QStringLiteral("a row"));
}

void SqliteTarget::commitRows()
{
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    run(QStringLiteral("COMMIT"));
}

void SqliteTarget::abandonRows(const QString&)
{
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    run(QStringLiteral("ROLLBACK"));
}

std::uint64_t SqliteTarget::count(const QString& query)
{
    const QByteArray sql = utf8(query);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("a count"));
    const bool row = sqlite3_step(statement) == SQLITE_ROW;
    const std::uint64_t counted = row ? std::uint64_t(sqlite3_column_int64(statement, 0)) : 0;
    sqlite3_finalize(statement);
    if (!row)
        fail(QStringLiteral("a count"));
    return counted;
}

namespace {

// The permissions of the database the copy replaces, or those a new file gets
// where it replaces none.
mode_t permissionsToTake(const QString& place)
{
    struct stat replaced;
    if (::stat(nativePathOf(place).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        return replaced.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

// The file was written without syncing, for speed; it goes to disk once,
// before it takes the target's name, with the permissions of the database it
// replaces or, where it replaces none, those a new file gets.
void SqliteTarget::settle() const
{
    const QByteArray native = nativePathOf(building_);
    const int file = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    const bool settled = file >= 0 && ::fchmod(file, permissionsToTake(target_.place)) == 0 && ::fsync(file) == 0;
    const int error = errno;
    if (file >= 0)
        ::close(file);
    if (!settled)
        throw CopyError(QStringLiteral("%1: %2").arg(building_, QString::fromLocal8Bit(std::strerror(error))));
}

void SqliteTarget::finish()
{
    closeDatabase();
    settle();
    // What lies there now, not what lay there when the copy began, decides.
    refuseUntakeable(lookAgain(target_), replace_);
    if (std::rename(nativePathOf(building_).constData(), nativePathOf(target_.place).constData()) != 0)
        throw CopyError(QStringLiteral("%1: cannot take its name: %2")
                            .arg(target_.path, QString::fromLocal8Bit(std::strerror(errno))));
    keepOnSignal();
    building_.clear();
}
