#include "SqliteSchemaCheck.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Brings a loaded value into the form sameValue takes: the bytes 0A FF become {"hex": "0aff"}, and
// integers and reals both become JSON's double.
QJsonValue asJson(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QJsonObject{{QStringLiteral("hex"), QString::fromLatin1(value.toByteArray().toHex())}};
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
        return value.toDouble();
    return value.isValid() ? QJsonValue(value.toString()) : QJsonValue(QJsonValue::Null);
}

std::vector<SqliteDatabase::Row> pragma(SqliteDatabase& db, const char* name, const QString& argument)
{
    QString error;
    const auto rows = db.query(
        QStringLiteral("SELECT * FROM pragma_%1(%2)").arg(QLatin1String(name), sqliteText(argument)), &error);
    EXPECT_TRUE(error.isEmpty()) << name << "(" << argument.toStdString() << "): " << error.toStdString();
    return rows;
}

void expectColumns(SqliteDatabase& db, const ExpectedTable& table)
{
    // cid, name, type, notnull, dflt_value, pk
    const auto columns = pragma(db, "table_info", table.name);
    // The loop below indexes both lists by the same i, so unequal counts must end the check here.
    ASSERT_EQ(columns.size(), table.columns.size());
    QStringList key(int(table.primaryKey.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& row = columns[i];
        const ExpectedColumn& expected = table.columns[i];
        SCOPED_TRACE("column " + expected.name.toStdString());
        EXPECT_EQ(row[1].toString(), expected.name);
        EXPECT_EQ(row[2].toString(), expected.sqliteType);
        EXPECT_EQ(row[3].toInt() == 1, expected.notNull);
        EXPECT_EQ(row[4].isValid(), expected.defaultValue.has_value()) << row[4].toString().toStdString();
        if (expected.defaultValue && row[4].isValid()) {
            // dflt_value is the SQL text of the default, not its value, so SQLite evaluates it:
            // the text 'abc', quotes included, comes back as abc.
            const auto value = db.query(QStringLiteral("SELECT ") + row[4].toString());
            ASSERT_EQ(value.size(), 1u);
            EXPECT_TRUE(sameValue(*expected.defaultValue, asJson(value[0][0])))
                << row[4].toString().toStdString() << " for "
                << expected.defaultValue->toVariant().toString().toStdString();
        }
        // pk counts from 1 in key order, not table order, and is 0 outside the key. For a key on
        // (B, A), B has 1 and A has 2, which fills key as B, A.
        const int keyPosition = row[5].toInt();
        if (keyPosition >= 1 && keyPosition <= key.size())
            key[keyPosition - 1] = row[1].toString();
        else
            EXPECT_EQ(keyPosition, 0);
    }
    EXPECT_EQ(key, table.primaryKey);
}

void expectIndexes(SqliteDatabase& db, const ExpectedTable& table)
{
    // seq, name, unique, origin, partial
    std::map<QString, bool> created;
    int keyIndexes = 0;
    for (const auto& row : pragma(db, "index_list", table.name)) {
        // Origin c marks an index made by CREATE INDEX, pk the one SQLite makes for a primary key.
        if (row[3].toString() == QLatin1String("c"))
            created[row[1].toString()] = row[2].toInt() == 1;
        keyIndexes += row[3].toString() == QLatin1String("pk") ? 1 : 0;
    }
    // A lone INTEGER key is the row number itself, without an index.
    const ExpectedColumn* key = table.primaryKey.size() == 1 ? table.column(table.primaryKey[0]) : nullptr;
    const bool rowNumberKey = key && key->sqliteType == QLatin1String("INTEGER");
    EXPECT_EQ(keyIndexes, table.primaryKey.isEmpty() || rowNumberKey ? 0 : 1);
    if (rowNumberKey && key->autoIncrement && table.nextAutoIncrement) {
        // sqlite_sequence holds the last number given out, so a next value of 43 is stored as 42.
        const auto sequence = db.query(
            QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = %1").arg(sqliteText(table.name)));
        ASSERT_EQ(sequence.size(), 1u);
        EXPECT_EQ(sequence[0][0].toLongLong(), *table.nextAutoIncrement - 1);
    }

    // Equal counts, together with the lookup of each name below, rule out extra indexes as well as
    // lacking ones.
    EXPECT_EQ(created.size(), table.indexes.size());
    for (const ExpectedIndex& index : table.indexes) {
        SCOPED_TRACE("index " + index.name.toStdString());
        ASSERT_TRUE(created.contains(index.name));
        EXPECT_EQ(created[index.name], index.unique);
        // seqno, cid, name, desc, coll, key
        QStringList fields;
        for (const auto& row : pragma(db, "index_xinfo", index.name)) {
            // index_xinfo also lists columns SQLite adds to reach the row, such as the rowid;
            // those have key 0.
            if (row[5].toInt() != 1)
                continue;
            fields << row[2].toString();
            const ExpectedColumn* column = table.column(row[2].toString());
            ASSERT_NE(column, nullptr);
            EXPECT_EQ(row[3].toInt() == 1, index.descending);
            EXPECT_EQ(row[4].toString(),
                      index.caseInsensitive && column->text ? QStringLiteral("NOCASE") : QStringLiteral("BINARY"));
        }
        EXPECT_EQ(fields, index.fields);
    }
}

void expectForeignKeys(SqliteDatabase& db, const ExpectedTable& table)
{
    // id, seq, table, from, to, on_update, on_delete, match
    std::map<qint64, ExpectedForeignKey> found;
    for (const auto& row : pragma(db, "foreign_key_list", table.name)) {
        // A key over several columns comes as several rows with one id. The first creates the
        // entry and the others append to it, so two rows can end as "(A,B) -> M (X,Y) restrict".
        ExpectedForeignKey& key = found[row[0].toLongLong()];
        key.master = row[2].toString();
        key.fields << row[3].toString();
        key.masterFields << row[4].toString();
        // Only updates may cascade; deletes must be RESTRICT for every key.
        key.cascade = row[5].toString() == QLatin1String("CASCADE");
        EXPECT_EQ(row[5].toString(), key.cascade ? QStringLiteral("CASCADE") : QStringLiteral("RESTRICT"));
        EXPECT_EQ(row[6].toString(), QStringLiteral("RESTRICT"));
    }
    // SQLite does not keep constraint names: compare what it keeps, in any order.
    const auto describe = [](const ExpectedForeignKey& key) {
        return QStringLiteral("(%1) -> %2 (%3) %4")
            .arg(key.fields.join(QLatin1Char(',')), key.master, key.masterFields.join(QLatin1Char(',')),
                 key.cascade ? QStringLiteral("cascade") : QStringLiteral("restrict"));
    };
    QStringList loaded, expected;
    for (const auto& [id, key] : found)
        loaded << describe(key);
    for (const ExpectedForeignKey& key : table.foreignKeys)
        expected << describe(key);
    loaded.sort();
    expected.sort();
    EXPECT_EQ(loaded, expected);
}

} // namespace

QString sqliteText(const QString& text)
{
    // replace changes a string in place, so it works on a copy.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

void expectSqliteTable(SqliteDatabase& db, const ExpectedTable& table)
{
    SCOPED_TRACE("table " + table.name.toStdString());
    expectColumns(db, table);
    expectIndexes(db, table);
    expectForeignKeys(db, table);
}
