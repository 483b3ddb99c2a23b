#include "Catalogue.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"

#include <QSet>

namespace {

void buildFieldNameLists(Catalogue& catalogue)
{
    // Most field names repeat in many tables: only a spelling's first
    // appearance can be the one a list keeps, so each is taken once.
    QSet<QString> spellings;
    QStringList all, keyLike, other;
    for (const Table& table : catalogue.FTables.tables()) {
        for (const TFieldDef& field : table.fields) {
            if (spellings.contains(field.Name))
                continue;
            spellings.insert(field.Name);
            const QString name = lowerAscii(field.Name);
            all << name;
            (isKeyLikeName(name) ? keyLike : other) << name;
        }
    }
    catalogue.FAllFldNames = SortedNameList(all);
    catalogue.FKeyFldNames = SortedNameList(keyLike);
    catalogue.FOtherFldNames = SortedNameList(other);
}

void buildIndexNameList(Catalogue& catalogue)
{
    QStringList names;
    for (const Table& table : catalogue.FTables.tables()) {
        for (const TIndexDef& index : table.indexes)
            names << indexCatalogueName(index);
    }
    catalogue.FIdxNames = SortedNameList(names);
}

} // namespace

bool isKeyLikeName(const QString& lowerCasedName)
{
    return lowerCasedName.endsWith(QLatin1String("key")) || lowerCasedName.endsWith(QLatin1String("id"))
        || lowerCasedName.endsWith(QLatin1String("index"));
}

Catalogue buildCatalogue(DatabaseModel model)
{
    Catalogue catalogue;
    catalogue.FTables = TableList(std::move(model.tables));
    catalogue.notes = notesOf(model.leftOut);
    buildFieldNameLists(catalogue);
    buildIndexNameList(catalogue);
    return catalogue;
}

Catalogue buildCatalogue(Session& session, const QString& databaseName)
{
    ReadOptions options;
    // What the window shows must be whole: a table cut short stops the start.
    options.table.requireWholeFile = true;
    return buildCatalogue(readDatabase(session, databaseName, options));
}
