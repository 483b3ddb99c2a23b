/*
 * Reads a database's visible tables in one walk, either gathering them in a model or handing each
 * to a consumer. Both forms of readDatabase enter walkDatabase, which lists the folder, drops
 * hidden names, narrows the rest through chosenTables and then lets readTables call back for each
 * table. listedTableNamed makes the same choice for a single name, without reading the table.
 */
#include "DatabaseModel.h"

#include "TableFilter.h"

#include "engine/FileNames.h"
#include "engine/NameCollation.h"
#include "engine/Session.h"
#include "engine/TableChoice.h"
#include "engine/TableReader.h"

#include <algorithm>

namespace {

// The listed tables the options ask for, in listing order.
QStringList chosenTables(const QStringList& listed, const QStringList& asked, const QString& folder)
{
    if (asked.isEmpty())
        return listed;
    QStringList chosen;
    for (const QString& name : asked) {
        const TableChoice choice = chooseTable(listed, name);
        // A negative position means that no listed table was chosen; one wrong name ends the whole
        // call, so no partial list is returned.
        if (choice.position < 0)
            throw EngineError(unchosenTableMessage(name, choice, folder), {name, folder});
        chosen << listed[choice.position];
    }
    // Going through the listing again restores its order and drops repeats: with A, B, C listed
    // and C, A, C chosen, the result is A, C.
    QStringList inListingOrder;
    for (const QString& table : listed) {
        if (chosen.contains(table))
            inListingOrder << table;
    }
    return inListingOrder;
}

// The walk both forms of readDatabase share: every table read goes to
// consume, or into the model where there is none.
DatabaseModel walkDatabase(Session& session, const QString& databaseName, const ReadOptions& options,
                           const TableConsumer* consume)
{
    DatabaseModel model;
    model.name = databaseName;
    model.folder = session.directoryOf(databaseName);
    QStringList names = session.tableNames(databaseName);
    // Taken before hidden names are removed, so the engine's temporary tables are in it too.
    model.listedTables = names;
    FolderFiles folderFiles = session.folderFiles(databaseName);
    model.otherFiles = std::move(folderFiles.otherFiles);
    model.lockFiles = std::move(folderFiles.lockFiles);
    names.removeIf(isHiddenTableName);
    // A code page given for a table the folder does not have is a mistake to say.
    for (const auto& [table, codePage] : options.table.codePages.byTable)
        chosenTables(names, {table}, model.folder);
    // The code page check above runs before this narrowing, so a code page for a visible table
    // that was not asked for is accepted.
    names = chosenTables(names, options.onlyTables, model.folder);
    if (!consume)
        model.tables.reserve(std::size_t(names.size()));
    readTables(session, databaseName, names, options.table, [&](const QString& name, const auto& read) {
        try {
            Table table = read();
            // Copied before the table may be moved into the model below; a consumer's tables add
            // their left-out files here too.
            model.leftOut.insert(model.leftOut.end(), table.leftOut.begin(), table.leftOut.end());
            if (consume)
                (*consume)(table);
            else
                model.tables.push_back(std::move(table));
        } catch (const NotATable& leftOut) {
            model.leftOut.push_back(leftOut.file());
        } catch (const EngineError& error) {
            if (options.onFailure == OnTableFailure::Stop)
                throw;
            else
                model.failures.push_back({name, error});
        }
    });
    session.closeDirectory();
    return model;
}

} // namespace

DatabaseModel readDatabase(Session& session, const QString& databaseName, const ReadOptions& options)
{
    return walkDatabase(session, databaseName, options, nullptr);
}

DatabaseModel readDatabase(Session& session, const QString& databaseName, const ReadOptions& options,
                           const TableConsumer& consume)
{
    return walkDatabase(session, databaseName, options, &consume);
}

QString listedTableNamed(Session& session, const QString& databaseName, const QString& name)
{
    QStringList names = session.tableNames(databaseName);
    names.removeIf(isHiddenTableName);
    // With one name asked for, chosenTables either throws or returns that table, so first() has an
    // element to take.
    return chosenTables(names, {name}, session.directoryOf(databaseName)).first();
}
