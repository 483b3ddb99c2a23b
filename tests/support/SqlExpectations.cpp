/*
 * Derives from a dump's JSON what the SQL made from the same database should contain.
 * documentedTypes reads the type names out of the Markdown documentation, and expectedTables uses
 * them to turn fields, indexes and links into expectations. dumpForSql produces the JSON and both
 * SQL dialects, and sameValue compares a JSON value with the one a database gives back.
 */
#include "SqlExpectations.h"

#include "Corpus.h"
#include "DumpProcess.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kTypeTable = QStringLiteral(TESSARUNE_SOURCE_DIR "/docs/sql-type-mapping.md");

QString withoutBackticks(const QString& cell)
{
    QString text = cell.trimmed();
    text.remove(QLatin1Char('`'));
    return text;
}

QString baseName(const QString& fileName)
{
    // Only the last extension goes: "a.b.db" becomes "a.b".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString sized(QString type, int size)
{
    // Size 12 turns "(n)" into "(12)", and size 4 turns ", d)" into ", 4)". A type with neither
    // placeholder stays as it is.
    type.replace(QLatin1String("(n)"), QStringLiteral("(%1)").arg(size));
    type.replace(QLatin1String(", d)"), QStringLiteral(", %1)").arg(size));
    return type;
}

QStringList texts(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list << value.toString();
    return list;
}

ExpectedColumn expectedColumn(const QJsonObject& field, const std::map<QString, DocumentedType>& types)
{
    ExpectedColumn column;
    column.name = field[QStringLiteral("name")].toString();
    // Fields of unknown type are looked up under "?" instead of their own letter.
    const QString letter = field[QStringLiteral("dataType")].toString() == QLatin1String("ftUnknown")
        ? QStringLiteral("?")
        : field[QStringLiteral("type")].toString();
    column.autoIncrement = letter == QLatin1String("+");
    column.text = letter == QLatin1String("A") || letter == QLatin1String("M") || letter == QLatin1String("F");
    const auto type = types.find(letter);
    // A letter missing from the type table leaves both type names unset.
    if (type != types.end()) {
        const int size = field[QStringLiteral("size")].toInt();
        column.sqliteType = sized(type->second.sqlite, size);
        column.postgresqlType = sized(type->second.postgresql, size);
    }
    const QJsonObject checks = field[QStringLiteral("checks")].toObject();
    // The mark in the checks does not count for an auto-increment field; such a column is NOT NULL
    // only when "required" says so.
    column.notNull = field[QStringLiteral("required")].toBool()
        || (checks[QStringLiteral("markedRequired")].toBool() && !column.autoIncrement);
    const QJsonValue shownDefault = checks[QStringLiteral("default")];
    // A default that is absent, null or held as "undecoded" yields no expectation, and neither
    // does one on an auto-increment field.
    const bool writable = !shownDefault.isUndefined() && !shownDefault.isNull()
        && !shownDefault.toObject().contains(QStringLiteral("undecoded"));
    if (writable && !column.autoIncrement)
        column.defaultValue = shownDefault;
    return column;
}

ExpectedTable expectedTable(const QJsonObject& table, const std::map<QString, DocumentedType>& types)
{
    ExpectedTable expected;
    expected.name = baseName(table[QStringLiteral("name")].toString());
    for (const QJsonValue& field : table[QStringLiteral("fields")].toArray())
        expected.columns.push_back(expectedColumn(field.toObject(), types));
    for (const QJsonValue& value : table[QStringLiteral("indexes")].toArray()) {
        const QJsonObject index = value.toObject();
        const QStringList fields = texts(index[QStringLiteral("fields")]);
        // The primary index becomes the table's key and is not listed among the indexes.
        if (index[QStringLiteral("primary")].toBool()) {
            expected.primaryKey = fields;
            continue;
        }
        // An index is named after its table and stored name, joined by an underscore.
        expected.indexes.push_back({expected.name + QLatin1Char('_') + index[QStringLiteral("storedName")].toString(),
                                    fields, index[QStringLiteral("unique")].toBool(),
                                    index[QStringLiteral("descending")].toBool(),
                                    index[QStringLiteral("caseInsensitive")].toBool()});
    }
    const QJsonObject integrity = table[QStringLiteral("referentialIntegrity")].toObject();
    for (const QJsonValue& value : integrity[QStringLiteral("references")].toArray()) {
        const QJsonObject link = value.toObject();
        if (link[QStringLiteral("masterFields")].isNull())
            continue; // the master is not in the document
        expected.foreignKeys.push_back({link[QStringLiteral("name")].toString(), texts(link[QStringLiteral("fields")]),
                                        link[QStringLiteral("masterTable")].toString(),
                                        texts(link[QStringLiteral("masterFields")]),
                                        link[QStringLiteral("onUpdate")].toString() == QLatin1String("cascade")});
    }
    const QJsonValue next = table[QStringLiteral("nextAutoIncrement")];
    if (!next.isNull())
        expected.nextAutoIncrement = next.toInteger();
    return expected;
}

// Times and timestamps as each database writes them back: "14:08:12.14",
// "2020-02-01 01:00:01", "2020-02-01T01:00:01.000".
QString normalisedText(QString text)
{
    const QDateTime timestamp = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')),
                                                      Qt::ISODateWithMs);
    // A bare date such as "2020-02-01" would parse as midnight; it has exactly 10 characters, so
    // the length test keeps it from gaining a time.
    if (timestamp.isValid() && text.size() > 10)
        return timestamp.toString(Qt::ISODateWithMs);
    const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
    // "14:08:12.14" becomes "14:08:12.140", and text that is no time comes back unchanged.
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : text;
}

} // namespace

const ExpectedColumn* ExpectedTable::column(const QString& wanted) const
{
    // Names must match in letter case. The pointer leads into columns, so it is good only until
    // that vector changes.
    for (const ExpectedColumn& candidate : columns) {
        if (candidate.name == wanted)
            return &candidate;
    }
    return nullptr;
}

std::map<QString, DocumentedType> documentedTypes()
{
    QFile file(kTypeTable);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<QString, DocumentedType> types;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // | Paradox type | Letter | TFieldType | SQLite | PostgreSQL | Notes |
        const QStringList cells = line.split(QLatin1Char('|'));
        // The leading bar makes cells[0] empty, which puts the letter in cells[2] and the SQL
        // types in cells[4] and cells[5]. The heading and the dashes below it have no backtick in
        // the letter cell and are passed over.
        if (cells.size() < 7 || !cells[2].trimmed().startsWith(QLatin1Char('`')))
            continue;
        types[withoutBackticks(cells[2])] = {withoutBackticks(cells[4]), withoutBackticks(cells[5])};
    }
    return types;
}

std::vector<ExpectedTable> expectedTables(const QJsonObject& database, const std::map<QString, DocumentedType>& types)
{
    std::vector<ExpectedTable> tables;
    for (const QJsonValue& table : database[QStringLiteral("tables")].toArray())
        tables.push_back(expectedTable(table.toObject(), types));
    // A link names its master as typed, in any letter case.
    for (ExpectedTable& table : tables) {
        for (ExpectedForeignKey& key : table.foreignKeys) {
            // This pass waits until the tables are collected, because a master may stand after the
            // table that names it. "CUSTOMER.DB" finds "Customer" and takes on that spelling; a
            // name without a match stays as typed.
            const QString typed = baseName(key.master);
            for (const ExpectedTable& master : tables) {
                if (master.name.compare(typed, Qt::CaseInsensitive) == 0)
                    key.master = master.name;
            }
        }
    }
    return tables;
}

bool sameValue(const QJsonValue& shown, const QJsonValue& loaded)
{
    // A database may hand back 1 or 0 for a logical. The fallback of -1 makes a value that is no
    // number match neither.
    if (shown.isBool())
        return loaded.isBool() ? loaded.toBool() == shown.toBool() : loaded.toDouble(-1) == (shown.toBool() ? 1 : 0);
    // SQLite keeps the exact digits of a BCD value as text.
    if (shown.isDouble() && loaded.isString()) {
        // Text that does not parse yields 0 and would equal a shown 0, so the flag is checked as
        // well.
        bool number = false;
        return loaded.toString().toDouble(&number) == shown.toDouble() && number;
    }
    if (shown.isDouble())
        return loaded.isDouble() && loaded.toDouble() == shown.toDouble();
    if (shown.isString())
        return loaded.isString() && normalisedText(loaded.toString()) == normalisedText(shown.toString());
    // What remains is binary data, shown as an object with "hex". A shown value without it, null
    // included, gives an empty string and never matches.
    const QString hex = shown[QStringLiteral("hex")].toString();
    const QString loadedHex = loaded.isObject() ? loaded[QStringLiteral("hex")].toString()
                                                : loaded.toString().remove(0, 2); // PostgreSQL: "\x01ab"
    return !hex.isEmpty() && loadedHex == hex;
}

DumpedDatabase dumpForSql(const QString& database, const QString& configHome, const QStringList& extraArguments)
{
    DumpedDatabase dumped;
    // The three runs get the same extra arguments, so the JSON describes the database under the
    // same options as the SQL.
    const DumpRun json = runDumpWith(
        QStringList{QStringLiteral("--format=json")} + extraArguments + QStringList{database}, configHome);
    const DumpRun sqlite = runDumpWith(
        QStringList{QStringLiteral("--format=sql")} + extraArguments + QStringList{database}, configHome);
    const DumpRun postgresql = runDumpWith(
        QStringList{QStringLiteral("--format=sql"), QStringLiteral("--dialect=postgresql")} + extraArguments
            + QStringList{database},
        configHome);
    for (const DumpRun* run : {&json, &sqlite, &postgresql}) {
        // Failed runs are gathered rather than ending the function, so one call can report several
        // problems.
        if (run->exitCode != 0)
            dumped.problems += QStringLiteral("exit code %1: %2").arg(QString::number(run->exitCode), run->err);
    }
    dumped.json = QJsonDocument::fromJson(json.out).object();
    dumped.sqlite = sqlite.out;
    dumped.postgresql = postgresql.out;
    return dumped;
}
