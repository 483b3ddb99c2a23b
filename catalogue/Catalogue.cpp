/*
 * Reads a database's definitions into one Catalogue and derives its sorted name lists from them.
 * The tables must be read first: both list builders walk FTables and no longer need the session.
 * Field and index names are lower-cased on the way, so spellings that differ only in ASCII case
 * become one name.
 */
#include "Catalogue.h"

#include "DefinitionTexts.h"
#include "NameRules.h"
#include "TableFilter.h"

#include "engine/TSession.h"

namespace {

void readTables(Catalogue& catalogue, TSession& session, const QString& databaseName,
                const QStringList& tablePasswords)
{
    QStringList names = session.GetTableNames(databaseName);
    // Hidden tables go before any is opened, so one that cannot be read does not stop the start.
    names.removeIf(isHiddenTableName);
    // Passwords must be in the session before the first updateFieldDefs, or protected tables could
    // not be read.
    for (const QString& password : tablePasswords)
        session.AddPassword(password);
    for (const QString& name : names) {
        auto table = std::make_unique<TTable>(session);
        table->DatabaseName = databaseName;
        table->TableName = name;
        table->updateFieldDefs();
        table->updateIndexDefs();
        catalogue.FTables.append(name, std::move(table));
    }
    session.closeDirectory();
}

// A name is added once for each table that has it, and lands in exactly one of the key-like and
// other lists.
void buildFieldNameLists(Catalogue& catalogue)
{
    QStringList all, keyLike, other;
    for (const TableList::Entry& entry : catalogue.FTables.entries()) {
        for (const TFieldDef& field : entry.table->FieldDefs()) {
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
    for (const TableList::Entry& entry : catalogue.FTables.entries()) {
        for (const TIndexDef& index : entry.table->IndexDefs()) {
            // Primary indexes are all listed under one marker instead of their own names.
            const bool primary = index.Options.contains(TIndexOption::ixPrimary);
            names << (primary ? kPrimaryIndexMarker : lowerAscii(index.Name));
        }
    }
    catalogue.FIdxNames = SortedNameList(names);
}

} // namespace

Catalogue buildCatalogue(TSession& session, const QString& databaseName, const QStringList& tablePasswords)
{
    Catalogue catalogue;
    readTables(catalogue, session, databaseName, tablePasswords);
    buildFieldNameLists(catalogue);
    buildIndexNameList(catalogue);
    return catalogue;
}
