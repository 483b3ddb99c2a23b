// tessarune-dump DATABASE: prints the field and index definitions of every
// table of a database, for scripts and for checking the reader.
#include "catalogue/TableFilter.h"
#include "engine/DefinitionReport.h"
#include "engine/EngineError.h"
#include "engine/Settings.h"
#include "engine/TSession.h"
#include "engine/TTable.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

int dump(const QString& databaseName)
{
    // Ten thousand tables print a hundred thousand lines: write them in large
    // blocks rather than one small write per table.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    const Settings settings = loadSettings();
    TSession session(settings);
    const QStringList tableNames = session.GetTableNames(databaseName);
    for (const QString& password : settings.TablePasswords)
        session.AddPassword(password);
    for (const QString& tableName : tableNames) {
        if (isHiddenTableName(tableName))
            continue;
        TTable table(session);
        table.DatabaseName = databaseName;
        table.TableName = tableName;
        table.updateFieldDefs();
        table.updateIndexDefs();
        QStringList lines = definitionReport(table.FieldDefs(), table.IndexDefs());
        lines.prepend(QStringLiteral("table: ") + tableName);
        print(stdout, lines.join(QLatin1Char('\n')));
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        print(stderr, QStringLiteral("usage: tessarune-dump DATABASE (a directory, or an alias of the settings file)"));
        return 1;
    }
    try {
        return dump(arguments.at(1));
    } catch (const EngineError& error) {
        std::fflush(stdout);
        print(stderr, error.message());
        return 1;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        print(stderr, QString::fromStdString(error.what()));
        return 1;
    }
}
