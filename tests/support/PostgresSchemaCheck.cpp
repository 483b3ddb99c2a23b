/*
 * Compares what a PostgreSQL server holds after loading a schema with the tables a test expects.
 * One query reads the schema's catalogue into a JSON object, and the checks of columns, indexes
 * and foreign keys pick each table's rows out of it. The server is asked again only for what text
 * cannot settle: how it spells a type and what a default expression evaluates to. Type spellings
 * are kept in a map that the caller passes from table to table.
 */
#include "PostgresSchemaCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Gives one object with four arrays; json_agg over no rows is null, hence the coalesce to an empty
// array. psql puts the schema name in as a quoted literal for :'schema'. Columns come in their
// table order, which the column check relies on, while indexes and foreign keys have no set order.
// indkey and indoption count from 0 but k from 1, hence k - 1. A key part that is an expression
// has attribute number 0, so its 'column' is null; bit 1 of indoption marks a descending part.
const char* const kCatalogQuery = R"sql(
SELECT json_build_object(
  'tables', (SELECT coalesce(json_agg(table_name ORDER BY table_name), '[]')
             FROM information_schema.tables WHERE table_schema = :'schema'),
  'columns', (SELECT coalesce(json_agg(json_build_object(
                  'table', c.table_name, 'name', c.column_name, 'quoted', quote_ident(c.column_name),
                  'nullable', c.is_nullable = 'YES', 'default', c.column_default,
                  'identity', c.is_identity = 'YES', 'start', c.identity_start,
                  'type', format_type(a.atttypid, a.atttypmod)) ORDER BY c.table_name, c.ordinal_position), '[]')
              FROM information_schema.columns c
              JOIN pg_namespace n ON n.nspname = c.table_schema
              JOIN pg_class t ON t.relnamespace = n.oid AND t.relname = c.table_name
              JOIN pg_attribute a ON a.attrelid = t.oid AND a.attname = c.column_name
              WHERE c.table_schema = :'schema'),
  'indexes', (SELECT coalesce(json_agg(json_build_object(
                  'table', i.tablename, 'name', i.indexname, 'unique', x.indisunique, 'primary', x.indisprimary,
                  'columns', (SELECT json_agg(json_build_object(
                                  'column', (SELECT attname FROM pg_attribute
                                             WHERE attrelid = x.indrelid AND attnum = x.indkey[k - 1]),
                                  'expression', pg_get_indexdef(x.indexrelid, k, true),
                                  'descending', (x.indoption[k - 1] & 1) = 1) ORDER BY k)
                              FROM generate_series(1, x.indnkeyatts) k))), '[]')
              FROM pg_indexes i
              JOIN pg_namespace n ON n.nspname = i.schemaname
              JOIN pg_class ic ON ic.relnamespace = n.oid AND ic.relname = i.indexname
              JOIN pg_index x ON x.indexrelid = ic.oid
              WHERE i.schemaname = :'schema'),
  'foreignKeys', (SELECT coalesce(json_agg(json_build_object(
                      'table', t.relname, 'name', c.conname, 'master', m.relname,
                      'onUpdate', c.confupdtype, 'onDelete', c.confdeltype,
                      'fields', (SELECT json_agg(a.attname ORDER BY k.i) FROM unnest(c.conkey) WITH ORDINALITY k(n, i)
                                 JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.n),
                      'masterFields', (SELECT json_agg(a.attname ORDER BY k.i) FROM unnest(c.confkey) WITH ORDINALITY k(n, i)
                                       JOIN pg_attribute a ON a.attrelid = c.confrelid AND a.attnum = k.n))), '[]')
                  FROM pg_constraint c
                  JOIN pg_class t ON t.oid = c.conrelid
                  JOIN pg_class m ON m.oid = c.confrelid
                  JOIN pg_namespace n ON n.oid = t.relnamespace
                  WHERE c.contype = 'f' AND n.nspname = :'schema'));
)sql";

// Makes an SQL identifier that keeps its case and special characters: a"b becomes "a""b".
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The one JSON value the script's last query prints.
QJsonValue queryJson(PostgresServer& server, const QByteArray& script, const QStringList& arguments = {})
{
    // Unaligned output without headers or row counts, so that the value can be parsed as it is
    // printed.
    const PostgresServer::Run run = server.psql(script,
                                                QStringList{QStringLiteral("-A"), QStringLiteral("-t")} + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    // The brackets make any single value, even a bare string or null, a document Qt can parse.
    // Empty output gives an empty array, and the result is then an undefined value.
    const QJsonDocument document = QJsonDocument::fromJson("[" + run.out.trimmed() + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.array().at(0);
}

// Keeps the rows in catalogue order, so a table's columns stay in their table order.
std::vector<QJsonObject> rowsOf(const QJsonObject& catalog, const char* part, const QString& table)
{
    std::vector<QJsonObject> rows;
    for (const QJsonValue& row : catalog[QLatin1String(part)].toArray()) {
        if (row[QStringLiteral("table")].toString() == table)
            rows.push_back(row.toObject());
    }
    return rows;
}

// Makes a table of columns of those types and reads back their names.
void addTypeNames(PostgresServer& server, const ExpectedTable& table, PostgresTypeNames& typeNames)
{
    // Only types not yet in the map are asked for, each once, so later tables with the same types
    // cost no query.
    QStringList types;
    for (const ExpectedColumn& column : table.columns) {
        if (!typeNames.contains(column.postgresqlType) && !types.contains(column.postgresqlType))
            types << column.postgresqlType;
    }
    if (types.isEmpty())
        return;
    // Column names are numbered to be unique, for example "c0 integer, c1 varchar(10)".
    QStringList columns;
    for (qsizetype i = 0; i < types.size(); ++i)
        columns << QStringLiteral("c%1 %2").arg(QString::number(i), types[i]);
    // The names come from format_type, as in the catalogue query, so both sides spell a type
    // alike: varchar(10) reads back as "character varying(10)". Attribute numbers below 1 are
    // system columns. The order by attnum ties each name to its type by position.
    const QByteArray script = QStringLiteral("CREATE TEMPORARY TABLE probe (%1);\n"
                                             "SELECT json_agg(format_type(atttypid, atttypmod) ORDER BY attnum) "
                                             "FROM pg_attribute WHERE attrelid = 'probe'::regclass AND attnum > 0;\n")
                                  .arg(columns.join(QStringLiteral(", ")))
                                  .toUtf8();
    const QJsonArray names = queryJson(server, script).toArray();
    // This ends only the present function; the types left without a name then fail in the column
    // check.
    ASSERT_EQ(names.size(), types.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        typeNames[types[i]] = names[i].toString();
}

void expectColumns(PostgresServer& server, const QJsonObject& catalog, const ExpectedTable& table,
                   PostgresTypeNames& typeNames)
{
    addTypeNames(server, table, typeNames);
    const std::vector<QJsonObject> columns = rowsOf(catalog, "columns", table.name);
    // The columns are compared by position, so the counts must agree before the loop indexes both
    // lists.
    ASSERT_EQ(columns.size(), table.columns.size());
    QStringList defaults;
    std::vector<const ExpectedColumn*> defaulted;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QJsonObject& column = columns[i];
        const ExpectedColumn& expected = table.columns[i];
        SCOPED_TRACE("column " + expected.name.toStdString());
        EXPECT_EQ(column[QStringLiteral("name")].toString(), expected.name);
        // Looked up with find, since the index operator would add an empty name for an unknown
        // type and later calls would take it as known.
        const auto type = typeNames.find(expected.postgresqlType);
        EXPECT_TRUE(type != typeNames.end() && column[QStringLiteral("type")].toString() == type->second)
            << column[QStringLiteral("type")].toString().toStdString() << " for "
            << expected.postgresqlType.toStdString();
        // PostgreSQL never lets a key or an identity column be blank.
        const bool inKey = table.primaryKey.contains(expected.name);
        EXPECT_EQ(column[QStringLiteral("nullable")].toBool(), !(expected.notNull || inKey || expected.autoIncrement));
        EXPECT_EQ(column[QStringLiteral("identity")].toBool(), expected.autoIncrement);
        if (expected.autoIncrement && table.nextAutoIncrement) {
            // The information schema gives an identity's start as text, so the number is compared
            // as text.
            EXPECT_EQ(column[QStringLiteral("start")].toString(), QString::number(*table.nextAutoIncrement));
        }
        const QJsonValue defaultValue = column[QStringLiteral("default")];
        EXPECT_EQ(defaultValue.isString(), expected.defaultValue.has_value()) << defaultValue.toString().toStdString();
        // Collected only where both sides have a default; the two lists grow together, so an index
        // means the same column in both.
        if (defaultValue.isString() && expected.defaultValue) {
            defaults << defaultValue.toString();
            defaulted.push_back(&expected);
        }
    }
    if (defaults.isEmpty())
        return;
    // Defaults are compared by value, because the server rewrites their text: 'abc' on a varchar
    // column is stored as 'abc'::character varying. One query evaluates all of the table's
    // defaults.
    const QJsonArray values = postgresValues(server, defaults);
    ASSERT_EQ(values.size(), defaults.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(sameValue(*defaulted[std::size_t(i)]->defaultValue, values[i]))
            << defaulted[std::size_t(i)]->name.toStdString() << ": " << defaults[i].toStdString() << " gives "
            << QJsonDocument(QJsonArray{values[i]}).toJson(QJsonDocument::Compact).toStdString();
    }
}

// Each key column is the plain column, or lower() of a text column exactly
// where the index ignores case; the key is descending as a whole or not.
QStringList indexFields(const QJsonObject& index, const ExpectedTable& table, const std::vector<QJsonObject>& columns,
                        bool caseInsensitive, bool descending)
{
    QStringList fields;
    for (const QJsonValue& key : index[QStringLiteral("columns")].toArray()) {
        EXPECT_EQ(key[QStringLiteral("descending")].toBool(), descending);
        const QString expression = key[QStringLiteral("expression")].toString();
        QString field = key[QStringLiteral("column")].toString();
        // An empty column name means that the key part is an expression, whose column has to be
        // found through its text.
        const bool folded = field.isEmpty();
        // The server prints a name in quotes only where it needs them, so the comparison uses its
        // own quoted form: a column Name matches lower("Name"::text), a column name matches
        // lower(name::text).
        for (const QJsonObject& column : columns) {
            if (folded
                && expression == QStringLiteral("lower(%1::text)").arg(column[QStringLiteral("quoted")].toString()))
                field = column[QStringLiteral("name")].toString();
        }
        // An expression that matches no column leaves the field empty, and a field without an
        // expected column fails here. The test goes on after that, so the next check guards
        // against the null pointer.
        const ExpectedColumn* expected = table.column(field);
        EXPECT_TRUE(expected) << expression.toStdString();
        EXPECT_EQ(folded, expected && caseInsensitive && expected->text) << expression.toStdString();
        fields << field;
    }
    return fields;
}

void expectIndexes(const QJsonObject& catalog, const ExpectedTable& table)
{
    const std::vector<QJsonObject> columns = rowsOf(catalog, "columns", table.name);
    // Keyed by name, since the catalogue lists indexes in no set order.
    std::map<QString, QJsonObject> secondary;
    int primaries = 0;
    for (const QJsonObject& index : rowsOf(catalog, "indexes", table.name)) {
        if (!index[QStringLiteral("primary")].toBool()) {
            secondary[index[QStringLiteral("name")].toString()] = index;
            continue;
        }
        ++primaries;
        // PostgreSQL itself names a primary key this way when the script gives it no name.
        EXPECT_EQ(index[QStringLiteral("name")].toString(), table.name + QStringLiteral("_pkey"));
        // A primary key is held to plain, ascending columns in the expected order.
        EXPECT_EQ(indexFields(index, table, columns, false, false), table.primaryKey);
    }
    EXPECT_EQ(primaries, table.primaryKey.isEmpty() ? 0 : 1);
    // With the lookup of each expected name below, equal counts also rule out surplus indexes,
    // provided the expected names differ.
    EXPECT_EQ(secondary.size(), table.indexes.size());
    for (const ExpectedIndex& expected : table.indexes) {
        SCOPED_TRACE("index " + expected.name.toStdString());
        // Checked before the index operator, which would otherwise add an empty object for a
        // missing name.
        ASSERT_TRUE(secondary.contains(expected.name));
        const QJsonObject& index = secondary[expected.name];
        EXPECT_EQ(index[QStringLiteral("unique")].toBool(), expected.unique);
        EXPECT_EQ(indexFields(index, table, columns, expected.caseInsensitive, expected.descending), expected.fields);
    }
}

void expectForeignKeys(const QJsonObject& catalog, const ExpectedTable& table)
{
    // Turns a key into one line, such as "fk: (a,b) -> m (x,y) update c delete r", so a mismatch
    // prints readably. Field order counts, because the fields pair up with the master's by
    // position.
    const auto describe = [](const QString& name, const QStringList& fields, const QString& master,
                             const QStringList& masterFields, const QString& onUpdate, const QString& onDelete) {
        // Passing the strings in one arg call fills the places at once, so a "%1" inside a name is
        // not replaced.
        return QStringLiteral("%1: (%2) -> %3 (%4) update %5 delete %6")
            .arg(name, fields.join(QLatin1Char(',')), master, masterFields.join(QLatin1Char(',')), onUpdate, onDelete);
    };
    const auto texts = [](const QJsonValue& array) {
        QStringList list;
        for (const QJsonValue& value : array.toArray())
            list << value.toString();
        return list;
    };
    QStringList loaded, expected;
    for (const QJsonObject& key : rowsOf(catalog, "foreignKeys", table.name)) {
        loaded << describe(key[QStringLiteral("name")].toString(), texts(key[QStringLiteral("fields")]),
                           key[QStringLiteral("master")].toString(), texts(key[QStringLiteral("masterFields")]),
                           key[QStringLiteral("onUpdate")].toString(), key[QStringLiteral("onDelete")].toString());
    }
    // pg_constraint's rules: c cascade, r restrict.
    for (const ExpectedForeignKey& key : table.foreignKeys) {
        // Only the update rule depends on the key; deletion is expected to be restricted in each
        // case.
        expected << describe(key.name, key.fields, key.master, key.masterFields,
                             key.cascade ? QStringLiteral("c") : QStringLiteral("r"), QStringLiteral("r"));
    }
    // Neither list has a set order, so both are sorted. Comparing them whole shows missing and
    // surplus keys alike.
    loaded.sort();
    expected.sort();
    EXPECT_EQ(loaded, expected);
}

} // namespace

QJsonObject postgresCatalog(PostgresServer& server, const QString& schema)
{
    // The name goes in unquoted as a psql variable; the query quotes it itself.
    return queryJson(server, kCatalogQuery, {QStringLiteral("-v"), QStringLiteral("schema=") + schema}).toObject();
}

QJsonArray postgresValues(PostgresServer& server, const QStringList& expressions)
{
    // The array keeps the order of the expressions, so a caller can match values to them by index.
    // One invalid expression makes the whole query fail.
    return queryJson(
               server,
               QStringLiteral("SELECT json_build_array(%1);\n").arg(expressions.join(QStringLiteral(", "))).toUtf8())
        .toArray();
}

void expectPostgresTable(PostgresServer& server, const QJsonObject& catalog, const ExpectedTable& table,
                         PostgresTypeNames& typeNames)
{
    // The trace names the table in failures of all three checks. An assertion that ends one check
    // early does not keep the next from running.
    SCOPED_TRACE("table " + table.name.toStdString());
    expectColumns(server, catalog, table, typeNames);
    expectIndexes(catalog, table);
    expectForeignKeys(catalog, table);
}

QByteArray intoSchema(const QString& schema, const QByteArray& script)
{
    // With search_path set, names without a schema in the script are created in the new one.
    // Quoting keeps the name's case, so postgresCatalog finds it under the same string. The script
    // is appended after the replacement, so a "%1" in it stays untouched.
    return QStringLiteral("CREATE SCHEMA %1;\nSET search_path TO %1;\n").arg(quoted(schema)).toUtf8() + script;
}
