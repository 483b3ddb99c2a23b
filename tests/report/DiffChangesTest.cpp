// The comparison behind --diff on large inputs: which fields count as moved
// and how tables pair, where both are found through sorted or hashed names.
#include "report/DiffChanges.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <numeric>

namespace {

Table tableOf(const QString& name, const QStringList& fields)
{
    Table table;
    table.name = name;
    for (const QString& field : fields) {
        TFieldDef def;
        def.FieldNo = int(table.fields.size()) + 1;
        def.Name = field;
        def.DataType = TFieldType::ftString;
        def.Size = 10;
        table.fields.push_back(def);
        table.physicalFields.push_back({1, 10});
    }
    table.properties.formatLevel = QStringLiteral("4");
    return table;
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(i);
    return names;
}

QStringList subjectsOf(const std::vector<Change>& changes, const QString& kind)
{
    QStringList subjects;
    for (const Change& change : changes) {
        if (change.kind == kind)
            subjects << change.subject;
    }
    return subjects;
}

DatabaseModel modelOf(std::vector<Table> tables)
{
    DatabaseModel model;
    model.name = QStringLiteral("db");
    model.tables = std::move(tables);
    return model;
}

} // namespace

TEST(DiffChanges, MovedFieldsAreThoseOutsideTheLongestRunInOrder)
{
    const QStringList fields = numbered(QStringLiteral("F"), 1000);
    QStringList reversed = fields;
    std::reverse(reversed.begin(), reversed.end());
    const QStringList rotated = fields.mid(900) + fields.first(900);
    QStringList swapped = fields;
    swapped.swapItemsAt(10, 500);
    const struct {
        const char* what;
        QStringList after;
        QStringList moved; // in NEW's order
    } cases[] = {
        // Every run in order is one field long: the first in OLD's order stays.
        {"reversed", reversed, reversed.first(999)},
        {"the last hundred to the front", rotated, fields.mid(900)},
        {"two fields swapped", swapped, {QStringLiteral("F500"), QStringLiteral("F10")}},
        {"unchanged", fields, {}},
    };
    for (const auto& c : cases) {
        const std::vector<Change> changes = diffDatabases(modelOf({tableOf(QStringLiteral("T.DB"), fields)}),
                                                          modelOf({tableOf(QStringLiteral("T.DB"), c.after)}));
        EXPECT_EQ(subjectsOf(changes, QStringLiteral("field-moved")), c.moved) << c.what;
        EXPECT_EQ(changes.size(), std::size_t(c.moved.size())) << c.what;
    }
}

TEST(DiffChanges, ManyTablesPairByExactNameThenOneToOneInAnyLetterCase)
{
    QLocale::setDefault(QLocale::c());
    std::vector<Table> olds, news;
    for (const QString& name : numbered(QStringLiteral("table"), 3000)) {
        olds.push_back(tableOf(name + QStringLiteral(".DB"), {QStringLiteral("Id")}));
        // Every third renamed in letter case only; those stay paired.
        news.push_back(
            tableOf((news.size() % 3 == 0 ? name.toUpper() : name) + QStringLiteral(".DB"), {QStringLiteral("ID")}));
    }
    // Case twins on both sides pair exactly; a third in another case has no
    // single partner and is added.
    for (const char* twin : {"twin.DB", "TWIN.DB"}) {
        olds.push_back(tableOf(QLatin1String(twin), {QStringLiteral("A")}));
        news.push_back(tableOf(QLatin1String(twin), {QStringLiteral("A")}));
    }
    news.push_back(tableOf(QStringLiteral("Twin.DB"), {QStringLiteral("A")}));
    const std::vector<Change> changes = diffDatabases(modelOf(olds), modelOf(news));
    EXPECT_EQ(subjectsOf(changes, QStringLiteral("table-added")), QStringList{QString()});
    EXPECT_TRUE(subjectsOf(changes, QStringLiteral("table-removed")).isEmpty());
    // The one field of each table, renamed in letter case: one change per table.
    EXPECT_EQ(subjectsOf(changes, QStringLiteral("field-renamed")).size(), 3000);
    EXPECT_EQ(changes.size(), std::size_t(3001));
    EXPECT_EQ(changes.back().table, QStringLiteral("Twin.DB"));
    QLocale::setDefault(QLocale::system());
}
