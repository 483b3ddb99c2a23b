#include "DatabaseModel.h"

#include "TableFilter.h"

#include "engine/FileNames.h"
#include "engine/NameCollation.h"
#include "engine/TSession.h"
#include "engine/TableReader.h"

namespace {

// The listed tables the options ask for, in listing order.
QStringList chosenTables(const QStringList& listed, const QStringList& asked, const QString& folder)
{
    if (asked.isEmpty())
        return listed;
    QStringList chosen;
    for (const QString& name : asked) {
        const auto it = std::find_if(listed.begin(), listed.end(), [&](const QString& table) {
            return sameName(table, name) || sameName(baseNameOf(table), name);
        });
        if (it == listed.end())
            throw EngineError(QStringLiteral("%1: no such table in %2").arg(name, folder));
        chosen << *it;
    }
    QStringList inListingOrder;
    for (const QString& table : listed) {
        if (chosen.contains(table))
            inListingOrder << table;
    }
    return inListingOrder;
}

} // namespace

DatabaseModel readDatabase(TSession& session, const QString& databaseName, const ReadOptions& options)
{
    DatabaseModel model;
    model.name = databaseName;
    model.folder = session.directoryOf(databaseName);
    QStringList names = session.GetTableNames(databaseName);
    names.removeIf(isHiddenTableName);
    names = chosenTables(names, options.onlyTables, model.folder);
    for (const QString& password : options.tablePasswords)
        session.AddPassword(password);
    model.tables.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        try {
            TTable table = readTable(session, databaseName, name);
            model.notes.append(table.notes);
            model.tables.push_back(std::move(table));
        } catch (const NotATable& leftOut) {
            model.notes.append(leftOut.message());
        } catch (const EngineError& error) {
            if (options.onFailure == OnTableFailure::Stop)
                throw;
            model.failures.push_back({name, error.message()});
        }
    }
    session.closeDirectory();
    return model;
}
