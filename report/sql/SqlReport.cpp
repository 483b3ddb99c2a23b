#include "SqlReport.h"

#include "report/ExportNotes.h"
#include "report/ReportOutput.h"
#include "SqlLiterals.h"
#include "SqlSchemaPlan.h"
#include "report/ValueOrder.h"

#include "engine/PhysicalField.h"

#include <limits>

namespace {

using FieldCode::AutoInc;

// The counter goes into an INTEGER column in both databases.
constexpr std::int64_t kLargestCounter = std::numeric_limits<std::int32_t>::max();

QString columnList(const SqlTable& table, const std::vector<int>& positions)
{
    QStringList names;
    for (const int position : positions)
        names << quotedIdentifier(table.columns[std::size_t(position - 1)]);
    return names.join(QStringLiteral(", "));
}

QString foreignKeyClause(const SqlSchema& schema, const SqlTable& table, const SqlForeignKey& key)
{
    const SqlTable& master = schema.tables[key.master];
    const QString name = key.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(quotedIdentifier(key.name));
    return name
        + QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3) ON UPDATE %4 ON DELETE RESTRICT")
              .arg(columnList(table, key.detailFields), quotedIdentifier(master.name),
                   columnList(master, key.masterFields),
                   key.update == UpdateRule::Cascade ? QStringLiteral("CASCADE") : QStringLiteral("RESTRICT"));
}

QString indexStatement(const SqlTable& table, const SqlIndex& index, const SqlDialect& dialect)
{
    const TIndexOptions& options = index.definition->Options;
    QStringList columns;
    for (const int position : index.fields) {
        const std::size_t i = std::size_t(position - 1);
        QString column = quotedIdentifier(table.columns[i]);
        if (options.contains(TIndexOption::ixCaseInsensitive) && table.types[i].kind == SqlValueKind::Text)
            column = dialect.caseInsensitivePrefix + column + dialect.caseInsensitiveSuffix;
        if (options.contains(TIndexOption::ixDescending))
            column += QStringLiteral(" DESC");
        columns << column;
    }
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);")
        .arg(options.contains(TIndexOption::ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
             quotedIdentifier(index.name), quotedIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

// One line inside CREATE TABLE, with what it came from.
struct Element {
    QString sql;
    QString comment;
};

// A foreign key added once the rows are in: plain where the rows keep it,
// NOT VALID where they break it, and where nobody counted, tried plain first.
QString foreignKeyAfterRows(const QString& alter, std::optional<std::uint64_t> orphans, const QString& detailName)
{
    if (!orphans) {
        const QString body = QStringLiteral("BEGIN %1; EXCEPTION WHEN foreign_key_violation THEN %1 NOT VALID; "
                                            "RAISE WARNING '%: rows refer to no master row; the key is NOT VALID', %2; END")
                                 .arg(alter, quotedText(detailName));
        QString tag = QStringLiteral("$fk$");
        while (body.contains(tag))
            tag.insert(1, QLatin1Char('x'));
        return QStringLiteral("DO %1%2%1;").arg(tag, body);
    }
    if (*orphans == 0)
        return alter + QLatin1Char(';');
    return commentLine(QStringLiteral("%1 rows of %2 refer to no master row").arg(*orphans).arg(detailName)) + QLatin1Char('\n')
        + alter + QStringLiteral(" NOT VALID;");
}

class ScriptWriter {
public:
    // With rows, the script is split around them (see sqlPreData).
    ScriptWriter(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>* rows = nullptr)
        : schema_(schema), dialect_(dialect), rows_(rows), created_(schema.tables.size(), false)
    {
    }

    void writeTable(std::size_t index)
    {
        const SqlTable& table = schema_.tables[index];
        notes_ = table.notes;
        noteValidity(*table.table);
        counter_ = autoIncrementCounter(*table.table);
        std::vector<Element> elements;
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            elements.push_back(column(table, i));
        if (!table.primaryKey.empty() && keysAfterRows()) {
            keys_ << keyAfterRows(index);
        } else if (!table.primaryKey.empty() && !keyNumbersRows(table)) {
            elements.push_back({QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                                    .arg(quotedIdentifier(table.primaryKeyName), columnList(table, table.primaryKey)),
                                {}});
        }
        created_[index] = true;
        for (std::size_t k = 0; k < table.foreignKeys.size(); ++k) {
            const SqlForeignKey& key = table.foreignKeys[k];
            if (keysAfterRows()) {
                const QString alter = QStringLiteral("ALTER TABLE %1 ADD %2")
                                          .arg(quotedIdentifier(table.name), foreignKeyClause(schema_, table, key));
                const std::vector<std::optional<std::uint64_t>>& orphans = (*rows_)[index].orphans;
                foreignKeys_ << foreignKeyAfterRows(alter, k < orphans.size() ? orphans[k] : std::nullopt,
                                                    table.table->name);
                continue;
            }
            if (!created_[key.master] && dialect_.laterMaster == SqlDialect::LaterMaster::AlterTable) {
                deferred_ << commentLine(QStringLiteral("%1 and %2 refer to each other")
                                             .arg(table.table->name, schema_.tables[key.master].table->name))
                          << QStringLiteral("ALTER TABLE %1 ADD %2;")
                                 .arg(quotedIdentifier(table.name), foreignKeyClause(schema_, table, key));
                continue;
            }
            if (!created_[key.master])
                notes_ << QStringLiteral("%1 refers to %2, which comes further down: the tables refer to each other")
                              .arg(table.table->name, schema_.tables[key.master].table->name);
            elements.push_back({foreignKeyClause(schema_, table, key), {}});
        }

        lines_ << QString() << commentLine(QStringLiteral("Paradox table ") + table.table->name);
        for (const QString& note : std::as_const(notes_))
            lines_ << commentLine(note);
        lines_ << QStringLiteral("CREATE TABLE %1 (").arg(quotedIdentifier(table.name));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            QString line = QStringLiteral("    ") + elements[i].sql + (i + 1 < elements.size() ? QStringLiteral(",") : QString());
            if (!elements[i].comment.isEmpty())
                line += QLatin1Char(' ') + commentLine(elements[i].comment);
            lines_ << line;
        }
        lines_ << QStringLiteral(");");
        if (keyNumbersRows(table) && counter_) {
            lines_ << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2);")
                          .arg(quotedText(table.name), QString::number(*counter_ - 1));
        }
        for (const SqlIndex& secondary : table.indexes)
            (rows_ ? indexes_ : lines_) << indexStatement(table, secondary, dialect_);
        if (dialect_.commentsOnObjects)
            writeComments(table);
    }

    // What comes after the rows: keys, then indexes, then foreign keys.
    QStringList afterRows() const { return keys_ + indexes_ + foreignKeys_; }

    QStringList finish()
    {
        if (!deferred_.isEmpty())
            lines_ << QString() << deferred_;
        return std::move(lines_);
    }

    // Details before their masters: the reverse of the order of creation.
    void dropTables()
    {
        QStringList names;
        for (auto it = schema_.creationOrder.rbegin(); it != schema_.creationOrder.rend(); ++it)
            names << quotedIdentifier(schema_.tables[*it].name);
        if (names.isEmpty())
            return;
        lines_ << QString() << commentLine(QStringLiteral("Tables of these names are dropped first (--clean)."));
        // PostgreSQL drops tables that refer to each other in a circle only together.
        if (dialect_.schemas) {
            lines_ << QStringLiteral("DROP TABLE IF EXISTS %1;").arg(names.join(QStringLiteral(", ")));
            return;
        }
        for (const QString& name : std::as_const(names))
            lines_ << QStringLiteral("DROP TABLE IF EXISTS %1;").arg(name);
    }

private:
    // PostgreSQL takes keys after the rows, as pg_dump writes them: a key
    // with a blank part is then known, and loading is faster.
    bool keysAfterRows() const { return rows_ && dialect_.laterMaster == SqlDialect::LaterMaster::AlterTable; }

    QString identityClause() const
    {
        return QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY")
            + (counter_ ? QStringLiteral(" (START WITH %1)").arg(*counter_) : QString());
    }

    // An identity column takes no NULL, so a counter field the rows leave
    // blank stays a plain column.
    QString identityAfterRows(const SqlTable& table, std::size_t i) const
    {
        const std::size_t index = std::size_t(&table - schema_.tables.data());
        if ((*rows_)[index].blankCounter)
            return commentLine(QStringLiteral("%1 has rows with \"%2\" blank: it numbers no new rows")
                                   .arg(table.table->name, table.table->fields[i].Name));
        const QString column = quotedIdentifier(table.columns[i]);
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL, ALTER COLUMN %2 ADD%3;")
            .arg(quotedIdentifier(table.name), column, identityClause());
    }

    QString keyAfterRows(std::size_t index) const
    {
        const SqlTable& table = schema_.tables[index];
        const bool blank = (*rows_)[index].blankKeyPart;
        QString statement = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 (%4);")
                                .arg(quotedIdentifier(table.name), quotedIdentifier(table.primaryKeyName),
                                     blank ? QStringLiteral("UNIQUE NULLS NOT DISTINCT") : QStringLiteral("PRIMARY KEY"),
                                     columnList(table, table.primaryKey));
        if (blank)
            statement.prepend(commentLine(QStringLiteral("%1 has rows with a blank key part: its key is a unique "
                                                         "constraint, not a primary key")
                                              .arg(table.table->name))
                              + QLatin1Char('\n'));
        return statement;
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

    Element column(const SqlTable& table, std::size_t i)
    {
        const TFieldDef& field = table.table->fields[i];
        const PhysicalField& physical = table.table->physicalFields[i];
        const SqlColumnType& type = table.types[i];
        const QString quoted = quotedIdentifier(table.columns[i]);
        QString sql = quoted + QLatin1Char(' ') + type.name;
        const QString compared = type.kind == SqlValueKind::Decimal
            ? dialect_.decimalComparePrefix + quoted + dialect_.decimalCompareSuffix
            : quoted;
        if (!type.known)
            notes_ << QStringLiteral("the type of \"%1\" (code 0x%2, size %3) is not known; it is kept as raw bytes")
                          .arg(field.Name, QStringLiteral("%1").arg(physical.type, 2, 16, QLatin1Char('0')),
                               QString::number(physical.size));
        const bool autoIncrement = physical.type == AutoInc;
        if (autoIncrement && keyNumbersRows(table)) {
            sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        } else if (autoIncrement && dialect_.autoIncrement == SqlDialect::AutoIncrement::Identity) {
            if (keysAfterRows())
                keys_ << identityAfterRows(table, i);
            else
                sql += identityClause();
        } else if (autoIncrement) {
            notes_ << QStringLiteral("\"%1\" is an autoincrement field, but %2 numbers rows only in a column that alone "
                                     "is the primary key: new rows get no number")
                          .arg(field.Name, dialect_.title);
        }
        const FieldChecks* checks = table.checksUsable ? &table.table->validity.fields[i] : nullptr;
        // A marked field with a default is never blank either: the engine fills it in.
        if (field.Required || (checks && checks->markedRequired && !autoIncrement))
            sql += QStringLiteral(" NOT NULL");
        if (checks) {
            if (autoIncrement && checks->defaultValue) {
                notes_ << QStringLiteral("the default of \"%1\" is left out: an autoincrement field numbers itself")
                              .arg(field.Name);
            } else if (const QString value = literal(checks->defaultValue, QStringLiteral("default"), field.Name);
                       !value.isEmpty()) {
                sql += QStringLiteral(" DEFAULT ") + value;
            }
            QStringList bounds;
            if (boundsReversed(*checks)) {
                notes_ << QStringLiteral("the minimum of \"%1\" lies above its maximum: no value satisfies both, "
                                         "so neither becomes a CHECK")
                              .arg(field.Name);
            } else {
                if (const QString minimum = literal(checks->minimum, QStringLiteral("minimum"), field.Name);
                    !minimum.isEmpty())
                    bounds << compared + QStringLiteral(" >= ") + minimum;
                if (const QString maximum = literal(checks->maximum, QStringLiteral("maximum"), field.Name);
                    !maximum.isEmpty())
                    bounds << compared + QStringLiteral(" <= ") + maximum;
            }
            if (!bounds.isEmpty())
                sql += QStringLiteral(" CHECK (%1)").arg(bounds.join(QStringLiteral(" AND ")));
            if (checks->picture)
                notes_ << QStringLiteral("picture of \"%1\": %2").arg(field.Name, *checks->picture);
            if (checks->lookup)
                notes_ << lookupNote(field.Name, *checks->lookup);
        }
        return {sql, paradoxTypeLetter(physical.type) + (field.Size > 0 ? QString::number(field.Size) : QString())};
    }

    // What the table and each column were in Paradox, kept in the database.
    void writeComments(const SqlTable& table)
    {
        lines_ << QStringLiteral("COMMENT ON TABLE %1 IS %2;")
                      .arg(quotedIdentifier(table.name), quotedText(QStringLiteral("Paradox table ") + table.table->name));
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const TFieldDef& field = table.table->fields[i];
            const PhysicalField& physical = table.table->physicalFields[i];
            QStringList parts{QStringLiteral("Paradox field %1 of type %2")
                                  .arg(field.Name, paradoxTypeLetter(physical.type)
                                                       + (field.Size > 0 ? QString::number(field.Size) : QString()))};
            if (table.checksUsable) {
                const FieldChecks& checks = table.table->validity.fields[i];
                if (checks.picture)
                    parts << QStringLiteral("picture %1").arg(*checks.picture);
                if (checks.lookup)
                    parts << lookupNote(field.Name, *checks.lookup);
            }
            lines_ << QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                          .arg(quotedIdentifier(table.name), quotedIdentifier(table.columns[i]),
                               quotedText(parts.join(QStringLiteral("; "))));
        }
    }

    static QString lookupNote(const QString& field, const TableLookup& lookup)
    {
        QString note = QStringLiteral("lookup of \"%1\": its values come from the first field of %2").arg(field, lookup.table);
        if (lookup.fillAllFields)
            note += QStringLiteral("; fills in the fields of the same names");
        if (lookup.help)
            note += QStringLiteral("; the user may pick from the table");
        return note;
    }

    const SqlSchema& schema_;
    const SqlDialect& dialect_;
    const std::vector<SqlRowFacts>* rows_;
    std::vector<bool> created_;
    QStringList notes_; // of the table being written
    std::optional<std::int64_t> counter_; // of the table being written
    QStringList lines_;
    QStringList deferred_;
    QStringList keys_;
    QStringList indexes_;
    QStringList foreignKeys_;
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

QStringList sqlScript(const DatabaseModel& model, const SqlDialect& dialect, const SqlOptions& options)
{
    const SqlSchema schema = planSqlSchema(model, dialect, options);
    QStringList lines = sqlScriptOpening(model, dialect, options, QStringLiteral("schema"));
    ScriptWriter script(schema, dialect);
    if (options.clean)
        script.dropTables();
    for (const std::size_t index : schema.creationOrder)
        script.writeTable(index);
    lines << script.finish() << QString() << QStringLiteral("COMMIT;");
    return lines;
}

void SqlScriptWriter::finish()
{
    for (const QString& line : script_)
        out_.writeLine(line);
}

QStringList sqlPreData(const SqlSchema& schema, const SqlDialect& dialect, const SqlOptions& options)
{
    const std::vector<SqlRowFacts> unknown(schema.tables.size());
    ScriptWriter script(schema, dialect, &unknown);
    if (options.clean)
        script.dropTables();
    for (const std::size_t index : schema.creationOrder)
        script.writeTable(index);
    return script.finish();
}

QStringList sqlPostData(const SqlSchema& schema, const SqlDialect& dialect, const std::vector<SqlRowFacts>& rows)
{
    ScriptWriter script(schema, dialect, &rows);
    for (const std::size_t index : schema.creationOrder)
        script.writeTable(index);
    return script.afterRows();
}
