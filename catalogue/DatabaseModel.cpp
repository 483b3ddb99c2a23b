#include "DatabaseModel.h"

#include "TableFilter.h"

#include "engine/FileNames.h"
#include "engine/NameCollation.h"
#include "engine/Session.h"
#include "engine/TableChoice.h"
#include "engine/folder/TableListing.h"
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
        if (choice.position < 0)
            throw EngineError(unchosenTableMessage(name, choice, folder), {name, folder});
        chosen << listed[choice.position];
    }
    QStringList inListingOrder;
    for (const QString& table : listed) {
        if (chosen.contains(table))
            inListingOrder << table;
    }
    return inListingOrder;
}

QStringList sortedNames(const std::vector<const DirectoryEntry*>& entries)
{
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const DirectoryEntry* entry : entries)
        names << entry->name();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    return names;
}

// What the listing says about the folder as a whole, beyond its tables.
void describeFolder(const DatabaseListing& listing, DatabaseModel& model)
{
    model.otherFiles = sortedNames(listing.otherFiles());
    std::vector<const DirectoryEntry*> lockFiles;
    for (const DirectoryEntry& entry : listing.directory().entries()) {
        if (isEngineLockFileName(entry.name()))
            lockFiles.push_back(&entry);
    }
    model.lockFiles = sortedNames(lockFiles);
}

} // namespace

namespace {

// The walk both forms of readDatabase share: every table read goes to
// consume, or into the model where there is none.
DatabaseModel walkDatabase(Session& session, const QString& databaseName, const ReadOptions& options,
                           const TableConsumer* consume)
{
    DatabaseModel model;
    model.name = databaseName;
    model.folder = session.directoryOf(databaseName);
    QStringList names = session.tableNames(databaseName);
    model.listedTables = names;
    describeFolder(session.listing(databaseName), model);
    names.removeIf(isHiddenTableName);
    // A code page given for a table the folder does not have is a mistake to say.
    for (const auto& [table, codePage] : options.table.codePages.byTable)
        chosenTables(names, {table}, model.folder);
    names = chosenTables(names, options.onlyTables, model.folder);
    for (const QString& password : options.tablePasswords)
        session.addPassword(password);
    if (!consume)
        model.tables.reserve(std::size_t(names.size()));
    readTables(session, databaseName, names, options.table, [&](const QString& name, const auto& read) {
        try {
            Table table = read();
            model.notes.append(table.notes);
            model.leftOut.insert(model.leftOut.end(), table.leftOut.begin(), table.leftOut.end());
            if (consume)
                (*consume)(table);
            else
                model.tables.push_back(std::move(table));
        } catch (const NotATable& leftOut) {
            model.notes.append(leftOut.message());
            model.leftOut.push_back({name, name, LeftOutFile::Kind::NotATable, leftOut.message()});
        } catch (const PasswordRequired& error) {
            if (options.onFailure == OnTableFailure::Stop)
                throw;
            model.failures.push_back({name, error.message(), TableFailure::Kind::PasswordRequired});
        } catch (const EngineError& error) {
            if (options.onFailure == OnTableFailure::Stop)
                throw;
            model.failures.push_back({name, error.message()});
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
    return chosenTables(session.tableNames(databaseName), {name}, session.directoryOf(databaseName)).first();
}
