#include "SqlReport.h"

#include "SqlLiterals.h"
#include "SqlSchemaPlan.h"

#include "engine/ParallelWork.h"
#include "engine/PhysicalField.h"
#include "report/ExportNotes.h"
#include "report/ReportOutput.h"
#include "report/Utf8Text.h"
#include "report/ValueOrder.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace {

using FieldCode::AutoInc;

// The counter goes into an INTEGER column in both databases.
constexpr std::int64_t kLargestCounter = std::numeric_limits<std::int32_t>::max();

// The script is built in UTF-8, one table at a time (Utf8Text.h), and each
// statement or line in it ends with a line break.

void appendColumnList(std::string& out, const SqlTable& table, const std::vector<int>& positions)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendQuotedIdentifier(out, table.columns[std::size_t(positions[i] - 1)]);
    }
}

void appendForeignKeyClause(std::string& out, const SqlSchema& schema, const SqlTable& table, const SqlForeignKey& key)
{
    const SqlTable& master = schema.tables[key.master];
    if (!key.name.isEmpty()) {
        out += "CONSTRAINT ";
        appendQuotedIdentifier(out, key.name);
        out += ' ';
    }
    out += "FOREIGN KEY (";
    appendColumnList(out, table, key.detailFields);
    out += ") REFERENCES ";
    appendQuotedIdentifier(out, master.name);
    out += " (";
    appendColumnList(out, master, key.masterFields);
    out += key.update == UpdateRule::Cascade ? ") ON UPDATE CASCADE ON DELETE RESTRICT"
                                             : ") ON UPDATE RESTRICT ON DELETE RESTRICT";
}

void appendIndexStatement(std::string& out, const SqlTable& table, const SqlIndex& index, const SqlDialect& dialect)
{
    const TIndexOptions& options = index.definition->Options;
    out += options.contains(TIndexOption::ixUnique) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    appendQuotedIdentifier(out, index.name);
    out += " ON ";
    appendQuotedIdentifier(out, table.name);
    out += " (";
    for (std::size_t k = 0; k < index.fields.size(); ++k) {
        const std::size_t i = std::size_t(index.fields[k] - 1);
        if (k > 0)
            out += ", ";
        const bool folded = options.contains(TIndexOption::ixCaseInsensitive)
            && table.types[i].kind == SqlValueKind::Text;
        if (folded)
            appendAscii(out, dialect.caseInsensitivePrefix);
        appendQuotedIdentifier(out, table.columns[i]);
        if (folded)
            appendAscii(out, dialect.caseInsensitiveSuffix);
        if (options.contains(TIndexOption::ixDescending))
            out += " DESC";
    }
    out += ");\n";
}

void appendLine(std::string& out, const QString& line)
{
    appendUtf8(out, line);
    out += '\n';
}

// A field's type as Paradox names it: "A30", "N", "+".
std::string paradoxType(const TFieldDef& field, const PhysicalField& physical)
{
    std::string type;
    appendAscii(type, paradoxTypeLetter(physical.type));
    if (field.Size > 0)
        appendNumber(type, field.Size);
    return type;
}

// The count at k of counts that may hold fewer: none where it was not counted.
std::optional<std::uint64_t> countAt(const std::vector<std::optional<std::uint64_t>>& counts, std::size_t k)
{
    return k < counts.size() ? counts[k] : std::nullopt;
}

// A constraint that rows may break, added once they are in: plain where
// the rows keep it, NOT VALID where they break it, and where nobody counted
// them, tried plain first.
struct ConstraintAfterRows {
    QString alter; // ALTER TABLE ... ADD ..., without its semicolon
    std::optional<std::uint64_t> breaking; // the rows that break it, where counted
    const char* violation; // PostgreSQL's name of the error that breaking rows raise
    const char* tag; // the dollar quote's tag of the block that tries it
    const char* warning; // the block's warning where it is NOT VALID: RAISE's format
    QStringList warningArguments; // texts for the format's % signs
    QString comment; // ... where the rows that break it were counted, after their number
};

QString constraintAfterRows(const ConstraintAfterRows& constraint)
{
    const QString& alter = constraint.alter;
    if (!constraint.breaking) {
        QString body = QStringLiteral("BEGIN %1; EXCEPTION WHEN %2 THEN %1 NOT VALID; RAISE WARNING '%3'")
                           .arg(alter, QLatin1String(constraint.violation), QLatin1String(constraint.warning));
        for (const QString& argument : constraint.warningArguments)
            body += QStringLiteral(", ") + quotedText(argument);
        body += QStringLiteral("; END");
        QString tag = QLatin1String(constraint.tag);
        while (body.contains(tag))
            tag.insert(1, QLatin1Char('x'));
        return QStringLiteral("DO %1%2%1;").arg(tag, body);
    }
    if (*constraint.breaking == 0)
        return alter + QLatin1Char(';');
    return commentLine(QString::number(*constraint.breaking) + constraint.comment) + QLatin1Char('\n') + alter
        + QStringLiteral(" NOT VALID;");
}

QString foreignKeyAfterRows(const QString& alter, std::optional<std::uint64_t> orphans, const QString& detailName)
{
    return constraintAfterRows({alter,
                                orphans,
                                "foreign_key_violation",
                                "$fk$",
                                "%: rows refer to no master row; the key is NOT VALID",
                                {detailName},
                                QStringLiteral(" rows of %1 refer to no master row").arg(detailName)});
}

// A column's CHECK added once the rows are in, as PostgreSQL names it when
// it is stated with the column.
QString checkAfterRows(const QString& alter, std::optional<std::uint64_t> breaking, const QString& tableName,
                       const QString& fieldName)
{
    return constraintAfterRows({alter,
                                breaking,
                                "check_violation",
                                "$ck$",
                                "%: rows break the CHECK of \"%\"; it is NOT VALID",
                                {tableName, fieldName},
                                QStringLiteral(" rows of %1 break the CHECK of \"%2\"").arg(tableName, fieldName)});
}

// A script held in pieces, each a whole number of lines without the last
// line break, as the callers of sqlPreData and sqlPostData take it.
QStringList pieces(const std::string& text)
{
    if (text.empty())
        return {};
    return {QString::fromUtf8(text.data(), qsizetype(text.size() - 1))};
}

// One table's part of the script, and what it leaves for later.
struct TableScript {
    std::string created; // the table, its indexes (without rows) and comments
    std::string deferred; // after every table: references to tables further down
    // After the rows: keys, the columns' CHECKs (PostgreSQL), indexes and
    // foreign keys.
    std::string keys;
    std::string checks;
    std::string indexes;
    std::string foreignKeys;
    std::vector<SqlColumnCheck> columnChecks; // where the script is written around rows
    // The lines inside CREATE TABLE while they are written, before the
    // notes they give rise to; kept here so that their room is reused.
    std::string elements;

    void clear()
    {
        for (std::string* part : {&created, &deferred, &keys, &checks, &indexes, &foreignKeys, &elements})
            part->clear();
        columnChecks.clear();
    }
};

// What a table's part depends on beyond the table: the plan, the dialect,
// the rows (nothing: the script holds none) and the order of creation.
struct ScriptContext {
    const SqlSchema& schema;
    const SqlDialect& dialect;
    const std::vector<SqlRowFacts>* rows;
    std::vector<std::size_t> createdAt; // per table, its place in the order of creation
};

// Writes one table's part of the script.
class TableWriter {
public:
    TableWriter(const ScriptContext& context, TableScript& script)
        : schema_(context.schema),
          dialect_(context.dialect),
          rows_(context.rows),
          createdAt_(context.createdAt),
          script_(script),
          elements_(script.elements)
    {
    }

    void write(std::size_t index)
    {
        const SqlTable& table = schema_.tables[index];
        facts_ = rows_ ? &(*rows_)[index] : nullptr;
        // Each name is used several times, and converted once.
        appendQuotedIdentifier(quotedTable_, table.name);
        columns_.reserve(table.columns.size());
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            ColumnText& column = columns_.emplace_back();
            appendQuotedIdentifier(column.quoted, table.columns[i]);
            column.paradoxType = paradoxType(table.table->fields[i], table.table->physicalFields[i]);
        }
        notes_ = table.notes;
        noteValidity(*table.table);
        counter_ = autoIncrementCounter(*table.table);
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            column(table, i);
        if (!table.primaryKey.empty() && keysAfterRows()) {
            keyAfterRows(table);
        } else if (!table.primaryKey.empty() && !keyNumbersRows(table)) {
            startElement();
            elements_ += "CONSTRAINT ";
            appendQuotedIdentifier(elements_, table.primaryKeyName);
            elements_ += " PRIMARY KEY (";
            appendColumnList(elements_, table, table.primaryKey);
            elements_ += ')';
        }
        for (std::size_t k = 0; k < table.foreignKeys.size(); ++k) {
            const SqlForeignKey& key = table.foreignKeys[k];
            // A table refers to itself once it exists.
            const bool masterCreated = createdAt_[key.master] <= createdAt_[index];
            if (keysAfterRows()) {
                std::string clause;
                appendForeignKeyClause(clause, schema_, table, key);
                const QString alter = QStringLiteral("ALTER TABLE %1 ADD %2")
                                          .arg(quotedIdentifier(table.name), QString::fromStdString(clause));
                appendLine(script_.foreignKeys,
                           foreignKeyAfterRows(alter, countAt(facts_->orphans, k), table.table->name));
                continue;
            }
            if (!masterCreated && dialect_.laterMaster == SqlDialect::LaterMaster::AlterTable) {
                std::string& deferred = script_.deferred;
                appendCommentLine(deferred,
                                  QStringLiteral("%1 and %2 refer to each other")
                                      .arg(table.table->name, schema_.tables[key.master].table->name));
                deferred += "\nALTER TABLE ";
                appendQuotedIdentifier(deferred, table.name);
                deferred += " ADD ";
                appendForeignKeyClause(deferred, schema_, table, key);
                deferred += ";\n";
                continue;
            }
            if (!masterCreated)
                notes_ << QStringLiteral("%1 refers to %2, which comes further down: the tables refer to each other")
                              .arg(table.table->name, schema_.tables[key.master].table->name);
            startElement();
            appendForeignKeyClause(elements_, schema_, table, key);
        }
        endElement();

        std::string& out = script_.created;
        out += "\n-- Paradox table ";
        appendEscaped(out, table.table->name);
        out += '\n';
        for (const QString& note : std::as_const(notes_)) {
            appendCommentLine(out, note);
            out += '\n';
        }
        out += "CREATE TABLE ";
        out += quotedTable_;
        out += " (\n";
        out += elements_;
        out += ");\n";
        if (keyNumbersRows(table) && counter_) {
            out += "INSERT INTO sqlite_sequence (name, seq) VALUES (";
            appendQuotedText(out, table.name);
            out += ", ";
            appendNumber(out, *counter_ - 1);
            out += ");\n";
        }
        for (const SqlIndex& secondary : table.indexes)
            appendIndexStatement(rows_ ? script_.indexes : out, table, secondary, dialect_);
        if (dialect_.commentsOnObjects)
            writeComments(table, out);
    }

private:
    // PostgreSQL takes keys after the rows, as pg_dump writes them: a key
    // with a blank part is then known, and loading is faster. So it takes
    // the columns' CHECKs, which legacy rows may break as they may break a
    // foreign key.
    bool keysAfterRows() const { return rows_ && dialect_.laterMaster == SqlDialect::LaterMaster::AlterTable; }

    // A column's CHECK goes with the column, or after the rows.
    void placeCheck(const SqlTable& table, std::size_t i, const std::string& condition)
    {
        const std::size_t check = script_.columnChecks.size();
        if (rows_)
            script_.columnChecks.push_back({i, QString::fromStdString(condition)});
        if (!keysAfterRows()) {
            elements_ += " CHECK (";
            elements_ += condition;
            elements_ += ')';
            return;
        }
        const QString alter = QStringLiteral("ALTER TABLE %1 ADD CHECK (%2)")
                                  .arg(QString::fromStdString(quotedTable_), QString::fromStdString(condition));
        appendLine(
            script_.checks,
            checkAfterRows(alter, countAt(facts_->checkBreaks, check), table.table->name, table.table->fields[i].Name));
    }

    // Elements are the lines inside CREATE TABLE, separated by commas; a
    // column's ends with a comment of its Paradox type, after the comma.
    void startElement()
    {
        if (elementCount_++ > 0) {
            elements_ += ',';
            endElement();
        }
        elements_ += "    ";
    }

    void endElement()
    {
        if (elementComment_ && !elementComment_->empty()) {
            elements_ += " -- ";
            elements_ += *elementComment_;
        }
        elementComment_ = nullptr;
        if (elementCount_ > 0)
            elements_ += '\n';
    }

    void appendIdentityClause(std::string& out) const
    {
        out += " GENERATED BY DEFAULT AS IDENTITY";
        if (counter_) {
            out += " (START WITH ";
            appendNumber(out, *counter_);
            out += ')';
        }
    }

    // An identity column takes no NULL, so a counter field the rows leave
    // blank stays a plain column.
    void identityAfterRows(const SqlTable& table, std::size_t i)
    {
        if (facts_->blankCounter) {
            appendCommentLine(script_.keys,
                              QStringLiteral("%1 has rows with \"%2\" blank: it numbers no new rows")
                                  .arg(table.table->name, table.table->fields[i].Name));
            script_.keys += '\n';
            return;
        }
        script_.keys += "ALTER TABLE ";
        script_.keys += quotedTable_;
        script_.keys += " ALTER COLUMN ";
        script_.keys += columns_[i].quoted;
        script_.keys += " SET NOT NULL, ALTER COLUMN ";
        script_.keys += columns_[i].quoted;
        script_.keys += " ADD";
        appendIdentityClause(script_.keys);
        script_.keys += ";\n";
    }

    void keyAfterRows(const SqlTable& table)
    {
        const bool blank = facts_->blankKeyPart;
        if (blank) {
            appendCommentLine(script_.keys,
                              QStringLiteral("%1 has rows with a blank key part: its key is a unique "
                                             "constraint, not a primary key")
                                  .arg(table.table->name));
            script_.keys += '\n';
        }
        script_.keys += "ALTER TABLE ";
        appendQuotedIdentifier(script_.keys, table.name);
        script_.keys += " ADD CONSTRAINT ";
        appendQuotedIdentifier(script_.keys, table.primaryKeyName);
        script_.keys += blank ? " UNIQUE NULLS NOT DISTINCT (" : " PRIMARY KEY (";
        appendColumnList(script_.keys, table, table.primaryKey);
        script_.keys += ");\n";
    }

    // SQLite numbers rows only in a lone INTEGER PRIMARY KEY.
    bool keyNumbersRows(const SqlTable& table) const
    {
        return dialect_.autoIncrement == SqlDialect::AutoIncrement::SingleKeyColumn && table.primaryKey.size() == 1
            && table.table->physicalFields[std::size_t(table.primaryKey[0] - 1)].type == AutoInc;
    }

    void noteValidity(const Table& table)
    {
        const ValidityChecks& validity = table.validity;
        if (validity.status == ValidityStatus::OutOfDate || validity.status == ValidityStatus::Damaged)
            notes_ << QStringLiteral("%1 is not used: %2").arg(validity.fileName, validity.problem);
        else if (!validity.problem.isEmpty())
            notes_ << QStringLiteral("%1: %2").arg(validity.fileName, validity.problem);
        for (const FileProblem& problem : table.problems)
            notes_ << leftOutIndexNote(table.name, problem);
        if (const auto note = codePageNote(table))
            notes_ << *note;
    }

    // The value the table would hand out next, where an INTEGER holds it.
    std::optional<std::int64_t> autoIncrementCounter(const Table& table)
    {
        const auto next = table.properties.nextAutoIncrement;
        if (!next)
            return std::nullopt;
        if (*next < 1 || *next > kLargestCounter) {
            notes_ << QStringLiteral("the autoincrement counter %1 does not fit an INTEGER; it is left out").arg(*next);
            return std::nullopt;
        }
        return std::int64_t(*next);
    }

    // A value of a check as a literal; a note where there is none.
    QString literal(const std::optional<FieldValue>& value, const QString& what, const QString& field)
    {
        if (!value)
            return {};
        const SqlLiteral literal = sqlLiteral(dialect_, *value);
        if (!literal.unwritable.isEmpty())
            notes_ << QStringLiteral("the %1 of \"%2\" is left out: %3").arg(what, field, literal.unwritable);
        return literal.text;
    }

    void column(const SqlTable& table, std::size_t i)
    {
        const TFieldDef& field = table.table->fields[i];
        const PhysicalField& physical = table.table->physicalFields[i];
        const SqlColumnType& type = table.types[i];
        startElement();
        elements_ += columns_[i].quoted;
        elements_ += ' ';
        appendAscii(elements_, type.name);
        if (!type.known)
            notes_ << QStringLiteral("the type of \"%1\" (code 0x%2, size %3) is not known; it is kept as raw bytes")
                          .arg(field.Name, QStringLiteral("%1").arg(physical.type, 2, 16, QLatin1Char('0')),
                               QString::number(physical.size));
        const bool autoIncrement = physical.type == AutoInc;
        if (autoIncrement && keyNumbersRows(table)) {
            elements_ += " PRIMARY KEY AUTOINCREMENT";
        } else if (autoIncrement && dialect_.autoIncrement == SqlDialect::AutoIncrement::Identity) {
            if (keysAfterRows())
                identityAfterRows(table, i);
            else
                appendIdentityClause(elements_);
        } else if (autoIncrement) {
            notes_ << QStringLiteral(
                          "\"%1\" is an autoincrement field, but %2 numbers rows only in a column that alone "
                          "is the primary key: new rows get no number")
                          .arg(field.Name, dialect_.title);
        }
        const FieldChecks* checks = table.checksUsable ? &table.table->validity.fields[i] : nullptr;
        // A marked field with a default is never blank either: the engine fills it in.
        if (field.Required || (checks && checks->markedRequired && !autoIncrement))
            elements_ += " NOT NULL";
        if (checks)
            columnChecks(table, i, *checks, autoIncrement);
        elementComment_ = &columns_[i].paradoxType;
    }

    void columnChecks(const SqlTable& table, std::size_t i, const FieldChecks& checks, bool autoIncrement)
    {
        const QString& name = table.table->fields[i].Name;
        if (autoIncrement && checks.defaultValue) {
            notes_
                << QStringLiteral("the default of \"%1\" is left out: an autoincrement field numbers itself").arg(name);
        } else if (const QString value = literal(checks.defaultValue, QStringLiteral("default"), name);
                   !value.isEmpty()) {
            elements_ += " DEFAULT ";
            appendUtf8(elements_, value);
        }
        QString minimum;
        QString maximum;
        if (boundsReversed(checks)) {
            notes_ << QStringLiteral("the minimum of \"%1\" lies above its maximum: no value satisfies both, "
                                     "so neither becomes a CHECK")
                          .arg(name);
        } else {
            minimum = literal(checks.minimum, QStringLiteral("minimum"), name);
            maximum = literal(checks.maximum, QStringLiteral("maximum"), name);
        }
        if (!minimum.isEmpty() || !maximum.isEmpty()) {
            std::string condition;
            const auto appendCompared = [&] {
                const bool decimal = table.types[i].kind == SqlValueKind::Decimal;
                if (decimal)
                    appendAscii(condition, dialect_.decimalComparePrefix);
                condition += columns_[i].quoted;
                if (decimal)
                    appendAscii(condition, dialect_.decimalCompareSuffix);
            };
            if (!minimum.isEmpty()) {
                appendCompared();
                condition += " >= ";
                appendUtf8(condition, minimum);
            }
            if (!minimum.isEmpty() && !maximum.isEmpty())
                condition += " AND ";
            if (!maximum.isEmpty()) {
                appendCompared();
                condition += " <= ";
                appendUtf8(condition, maximum);
            }
            placeCheck(table, i, condition);
        }
        if (checks.picture)
            notes_ << QStringLiteral("picture of \"%1\": %2").arg(name, *checks.picture);
        if (checks.lookup)
            notes_ << lookupNote(name, *checks.lookup);
    }

    // What the table and each column were in Paradox, kept in the database.
    void writeComments(const SqlTable& table, std::string& out) const
    {
        out += "COMMENT ON TABLE ";
        out += quotedTable_;
        out += " IS 'Paradox table ";
        appendTextLiteralPart(out, table.table->name);
        out += "';\n";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const TFieldDef& field = table.table->fields[i];
            out += "COMMENT ON COLUMN ";
            out += quotedTable_;
            out += '.';
            out += columns_[i].quoted;
            out += " IS 'Paradox field ";
            appendTextLiteralPart(out, field.Name);
            out += " of type ";
            out += columns_[i].paradoxType;
            if (table.checksUsable) {
                const FieldChecks& checks = table.table->validity.fields[i];
                if (checks.picture) {
                    out += "; picture ";
                    appendTextLiteralPart(out, *checks.picture);
                }
                if (checks.lookup) {
                    out += "; ";
                    appendTextLiteralPart(out, lookupNote(field.Name, *checks.lookup));
                }
            }
            out += "';\n";
        }
    }

    static QString lookupNote(const QString& field, const TableLookup& lookup)
    {
        QString note
            = QStringLiteral("lookup of \"%1\": its values come from the first field of %2").arg(field, lookup.table);
        if (lookup.fillAllFields)
            note += QStringLiteral("; fills in the fields of the same names");
        if (lookup.help)
            note += QStringLiteral("; the user may pick from the table");
        return note;
    }

    const SqlSchema& schema_;
    const SqlDialect& dialect_;
    const std::vector<SqlRowFacts>* rows_;
    const SqlRowFacts* facts_ = nullptr; // the table's, where the script is written around rows
    const std::vector<std::size_t>& createdAt_;
    TableScript& script_;
    QStringList notes_;
    std::optional<std::int64_t> counter_;
    std::string& elements_;
    std::size_t elementCount_ = 0;
    const std::string* elementComment_ = nullptr; // of the last element, written after its comma
    // The table's name and its columns' as the script writes them.
    struct ColumnText {
        std::string quoted;
        std::string paradoxType;
    };
    std::string quotedTable_;
    std::vector<ColumnText> columns_;
};

// The script's tables in the order of creation. Each table's part depends
// on nothing written before it: a batch of tables is written on all cores,
// then handed on in order.
class ScriptWriter {
public:
    // With rows, the script is split around them (see sqlPreData).
    ScriptWriter(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>* rows = nullptr)
        : context_{schema, dialect, rows, std::vector<std::size_t>(schema.tables.size())}
    {
        for (std::size_t at = 0; at < schema.creationOrder.size(); ++at)
            context_.createdAt[schema.creationOrder[at]] = at;
    }

    // Hands on every table's part, in the order of creation.
    void writeTables(const std::function<void(const TableScript&)>& take) const
    {
        const std::vector<std::size_t>& order = context_.schema.creationOrder;
        std::vector<TableScript> batch;
        for (std::size_t start = 0; start < order.size(); start += kBatch) {
            batch.resize(std::min(kBatch, order.size() - start));
            forEachOnAllCores(batch.size(), [&](std::size_t i) {
                batch[i].clear();
                TableWriter(context_, batch[i]).write(order[start + i]);
            });
            for (const TableScript& table : batch)
                take(table);
        }
    }

    // Details before their masters: the reverse of the order of creation.
    void dropTables(std::string& out) const
    {
        const std::vector<std::size_t>& order = context_.schema.creationOrder;
        if (order.empty())
            return;
        out += "\n-- Tables of these names are dropped first (--clean).\n";
        // PostgreSQL drops tables that refer to each other in a circle only together.
        const bool together = context_.dialect.schemas;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            out += together && it != order.rbegin() ? ", " : "DROP TABLE IF EXISTS ";
            appendQuotedIdentifier(out, context_.schema.tables[*it].name);
            if (!together)
                out += ";\n";
        }
        if (together)
            out += ";\n";
    }

private:
    // Enough tables that the cores seldom wait for each other between
    // batches, few enough to be held at once.
    static constexpr std::size_t kBatch = 1024;

    ScriptContext context_;
};

} // namespace

QStringList sqlScriptOpening(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options,
                             const QString& contents)
{
    QStringList lines{commentLine(QStringLiteral("%1 %2 of the Paradox database %3, written by tessarune-dump")
                                      .arg(dialect.title, contents, model.folder)),
                      commentLine(QStringLiteral("Tables are named after their files without the extension."))};
    for (const QString& note : notesOf(model.leftOut) + model.savedNotes)
        lines << commentLine(note);
    for (const TableFailure& failure : model.failures)
        lines << commentLine(leftOutTableNote(failure));
    lines << dialect.preamble << QStringLiteral("BEGIN;");
    if (!options.schema.isEmpty()) {
        lines << QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1;").arg(quotedIdentifier(options.schema))
              << QStringLiteral("SET LOCAL search_path TO %1;").arg(quotedIdentifier(options.schema));
    }
    return lines;
}

void writeSqlScript(const DatabaseModel& model, const SqlSchema& schema, const SqlDialect& dialect,
                    const SqlOptions& options, ReportOutput& out)
{
    for (const QString& line : sqlScriptOpening(model, dialect, options, QStringLiteral("schema")))
        out.writeLine(line);
    const ScriptWriter script(schema, dialect);
    std::string text;
    if (options.clean)
        script.dropTables(text);
    out.write(text);
    std::string deferred;
    script.writeTables([&](const TableScript& table) {
        out.write(table.created);
        deferred += table.deferred;
    });
    text.clear();
    if (!deferred.empty())
        text += '\n' + deferred;
    text += "\nCOMMIT;\n";
    out.write(text);
}

SqlPreData sqlPreData(const SqlSchema& schema, const SqlDialect& dialect, const SqlOptions& options)
{
    const std::vector<SqlRowFacts> unknown(schema.tables.size());
    const ScriptWriter script(schema, dialect, &unknown);
    std::string text;
    if (options.clean)
        script.dropTables(text);
    SqlPreData preData;
    preData.checks.resize(schema.tables.size());
    std::size_t written = 0;
    // Keys and foreign keys wait for the rows: no reference is deferred.
    script.writeTables([&](const TableScript& table) {
        text += table.created;
        preData.checks[schema.creationOrder[written++]] = table.columnChecks;
    });
    preData.script = pieces(text);
    return preData;
}

QStringList sqlPostData(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>& rows)
{
    const ScriptWriter script(schema, dialect, &rows);
    std::string keys;
    std::string indexes;
    std::string foreignKeys;
    script.writeTables([&](const TableScript& table) {
        keys += table.keys;
        keys += table.checks;
        indexes += table.indexes;
        foreignKeys += table.foreignKeys;
    });
    return pieces(keys + indexes + foreignKeys);
}

void SqlScriptWriter::begin(const DatabaseModel& model)
{
    model_ = &model;
    schema_ = planSqlSchema(model, dialect_, options_);
}

void SqlScriptWriter::finish()
{
    writeSqlScript(*model_, *schema_, dialect_, options_, out_);
}
