// The schemas in docs/ name the members the writers write and the reader of
// saved structures reads (report/JsonMembers.h), and the names of the values
// the documents hold (report/JsonValues.h).
#include "report/JsonMembers.h"
#include "report/JsonValues.h"
#include "tests/support/SchemaValidation.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The value at the path through the schema's objects.
QJsonValue at(const QJsonObject& schema, const QStringList& path)
{
    QJsonValue value = schema;
    for (const QString& step : path)
        value = value.isArray() ? value.toArray().at(step.toInt()) : value.toObject().value(step);
    return value;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

template <typename... Names>
QStringList namesOf(const Names&... names)
{
    QStringList list;
    (list.append(names.names()), ...);
    return list;
}

} // namespace

TEST(JsonMembers, TheSchemasNameEachObjectsMembers)
{
    const struct {
        const char* schema;
        QStringList path;
        QStringList members;
    } cases[] = {
        {"tessarune-dump.schema.json", {}, namesOf(kHeadMembers, kStructureMembers)},
        {"tessarune-dump.schema.json", {"properties", "database"}, namesOf(kDatabaseMembers)},
        {"tessarune-dump.schema.json", {"$defs", "table"}, namesOf(kTableMembers)},
        {"tessarune-dump.schema.json", {"$defs", "table", "properties", "files"}, namesOf(kFilesMembers)},
        {"tessarune-dump.schema.json", {"$defs", "field"}, namesOf(kFieldMembers)},
        {"tessarune-dump.schema.json", {"$defs", "checks"}, namesOf(kChecksMembers)},
        {"tessarune-dump.schema.json", {"$defs", "checks", "properties", "lookup"}, namesOf(kLookupMembers)},
        {"tessarune-dump.schema.json", {"$defs", "index"}, namesOf(kIndexMembers)},
        {"tessarune-dump.schema.json", {"$defs", "validity"}, namesOf(kValidityMembers)},
        {"tessarune-dump.schema.json", {"$defs", "referentialIntegrity"}, namesOf(kIntegrityMembers)},
        {"tessarune-dump.schema.json",
         {"$defs", "referentialIntegrity", "properties", "references", "items"},
         namesOf(kReferenceMembers)},
        {"tessarune-dump.schema.json",
         {"$defs", "referentialIntegrity", "properties", "referencedBy", "items"},
         namesOf(kReferencedByMembers)},
        {"tessarune-check.schema.json", {}, namesOf(kHeadMembers, kCheckMembers)},
        {"tessarune-check.schema.json", {"properties", "database"}, namesOf(kDatabaseMembers)},
        {"tessarune-check.schema.json", {"properties", "findings", "items"}, namesOf(kFindingMembers)},
        {"tessarune-diff.schema.json", {}, namesOf(kDiffMembers) << kHeadMembers.text(HeadMember::schemaVersion)},
        {"tessarune-diff.schema.json", {"properties", "changes", "items"}, namesOf(kChangeMembers)},
    };
    for (const auto& test : cases) {
        const QJsonObject properties
            = at(schemaDocument(test.schema), test.path)[QStringLiteral("properties")].toObject();
        EXPECT_EQ(sorted(properties.keys()), sorted(test.members))
            << test.schema << " " << test.path.join('/').toStdString();
    }
    // A raw value is one object of either member.
    const QJsonArray values = at(schemaDocument("tessarune-dump.schema.json"), {"$defs", "value", "oneOf"}).toArray();
    QStringList rawMembers;
    for (const QJsonValue& value : values)
        rawMembers << value[QStringLiteral("properties")].toObject().keys();
    EXPECT_EQ(sorted(rawMembers), sorted(namesOf(kRawValueMembers)));
}

TEST(JsonMembers, TheSchemaNamesTheValuesAsTheDocumentsDo)
{
    const QJsonObject schema = schemaDocument("tessarune-dump.schema.json");
    const auto listed = [&](const QStringList& path) {
        QStringList names;
        for (const QJsonValue& name : at(schema, path)[QStringLiteral("enum")].toArray())
            names << name.toString();
        return names;
    };
    EXPECT_EQ(listed({"$defs", "validity", "properties", "status"}), kValidityStatusNames.names());
    EXPECT_EQ(listed({"$defs", "table", "properties", "codePageSource"}), kCodePageSourceNames.names());
    EXPECT_EQ(listed({"$defs", "referentialIntegrity", "properties", "references", "items", "properties", "onUpdate"}),
              kUpdateRuleNames.names());
    EXPECT_EQ(
        at(schema,
           {"$defs", "referentialIntegrity", "properties", "references", "items", "properties", "onDelete", "const"}),
        kUpdateRuleNames.text(UpdateRule::Prohibit));
}
