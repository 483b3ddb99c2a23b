#include "DumpArguments.h"

#include <QCommandLineParser>

const char* const kDumpUsage =
    "usage: tessarune-dump [--format=text] [--table=NAME]... [-o FILE] DATABASE\n"
    "\n"
    "Prints the structure of every table of a Paradox database, read from its\n"
    "files; never a row, never a write.\n"
    "\n"
    "DATABASE          a directory that holds Paradox tables (a name with \"/\",\n"
    "                  \"\\\" or \":\"), or an alias of the settings file\n"
    "--format=text     one \"table:\" line per table, then one \"field:\" line per\n"
    "                  field and one \"index:\" line per index (the default)\n"
    "--table=NAME      only this table (its file name, with or without \".db\");\n"
    "                  may be given more than once\n"
    "-o, --output=FILE write to FILE instead of standard output\n"
    "-h, --help        print this help and exit\n"
    "--version         print the version and exit\n"
    "\n"
    "Control characters in names are printed escaped (\\n, \\t, \\\\, \\x1b, ...).\n"
    "Exit status: 0 done, 1 a fault in the database or a failed write, 2 a usage\n"
    "error. Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (man tessarune-dump).\n";

namespace {

const QStringList kFormats = {QStringLiteral("text")};

} // namespace

DumpArguments parseDumpArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption table(QStringLiteral("table"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("FILE"));
    parser.addOptions({help, version, format, table, output});
    if (!parser.parse(QStringList(QStringLiteral("tessarune-dump")) + arguments))
        throw UsageError(parser.errorText().toStdString());

    DumpArguments parsed;
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(version);
    if (parsed.help || parsed.version)
        return parsed;
    if (parser.isSet(format))
        parsed.format = parser.value(format);
    if (!kFormats.contains(parsed.format))
        throw UsageError("unknown format \"" + parsed.format.toStdString() + "\": choose " +
                         kFormats.join(QStringLiteral(", ")).toStdString());
    parsed.tables = parser.values(table);
    parsed.outputFile = parser.value(output);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError("no DATABASE given");
    if (positional.size() > 1)
        throw UsageError("more than one DATABASE given: " + positional.join(QLatin1Char(' ')).toStdString());
    parsed.database = positional.first();
    return parsed;
}
