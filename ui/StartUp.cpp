#include "StartUp.h"

#include "ErrorBox.h"
#include "ShownNames.h"

#include "catalogue/VisibleText.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/Session.h"
#include "engine/TableReader.h"

#include <QFileInfo>
#include <cstdio>

namespace {

const char* const kWhatToGive = "Give a table's file, the folder that holds the tables, or an alias.";

// Raises EngineError where the listed *.db file that the database name gives
// by its path is another program's (an SQLite database, say): a folder
// opened for it would be a folder the user never asked for. Its password is
// neither asked for nor needed: the file's signature comes before it, and a
// session of its own holds no password and no prompt. Any other fault of the
// table is the catalogue's to report, when it reads the table again.
void requireParadoxTable(const QString& DBName, const QString& folder, const QString& fileName)
{
    Session probe;
    if (!probe.tableNames(folder).contains(fileName))
        return; // a temporary table, which the folder is opened without
    try {
        readTable(probe, folder, fileName);
    } catch (const NotATable& error) {
        throw EngineError(QStringLiteral("%1: %2. %3").arg(DBName, error.detail(), QLatin1String(kWhatToGive)),
                          {DBName});
    } catch (const EngineError&) {
    }
}

// What the window reads for a database name: the folder of a table file
// given by its path, else the name itself. Raises EngineError for a file
// that is not a table, and for a bare name that is no alias but a folder
// here (saying how to give the folder).
QString databaseToRead(const QString& DBName, const Settings& settings)
{
    const QFileInfo info(DBName);
    if (info.isFile()) {
        if (extensionOf(DBName).compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
            throw EngineError(
                QStringLiteral("%1 is not a Paradox table (a *.DB file). %2").arg(DBName, QLatin1String(kWhatToGive)),
                {DBName});
        requireParadoxTable(DBName, info.absolutePath(), info.fileName());
        return info.absolutePath();
    }
    const bool namesFolder = DBName.contains(QLatin1Char('/')) || DBName.contains(QLatin1Char('\\'))
        || DBName.contains(QLatin1Char(':'));
    // A bare name is an alias; one that is no alias but a folder here is
    // most likely meant as that folder.
    if (!namesFolder && !settings.directoryOfAlias(DBName) && info.isDir()) {
        const QString folder = QStringLiteral("./") + DBName;
        throw EngineError(QStringLiteral("\"%1\" is not a known alias, but there is a folder of that name here. To "
                                         "open the folder, give it as %2.")
                              .arg(DBName, folder),
                          {DBName, folder});
    }
    return DBName;
}

} // namespace

QString databaseNameFromArguments(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("UserData") : arguments.first();
}

std::unique_ptr<TfrmMain> createMainWindow(const QStringList& arguments, PasswordPrompt prompt,
                                           const StartUpFailureReport& report)
{
    try {
        const QString DBName = databaseNameFromArguments(arguments);
        const Settings settings = loadSettings();
        Session session(settings);
        session.setPasswordPrompt(std::move(prompt));
        Catalogue catalogue = buildCatalogue(session, databaseToRead(DBName, settings));
        catalogue.notes = settings.notes + catalogue.notes;
        return std::make_unique<TfrmMain>(DBName, std::move(catalogue));
    } catch (const EngineError& error) {
        report(error.message(), error.names());
    } catch (const std::exception& error) {
        report(QString::fromStdString(error.what()), {});
    }
    return nullptr;
}

void reportStartUpFailure(const QString& message, const QStringList& names)
{
    std::fprintf(stderr, "%s\n", visibleText(message).toUtf8().constData());
    showErrorBox(shownMessage(message, names));
}
