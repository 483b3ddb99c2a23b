#include "DumpArguments.h"

#include "report/CheckRules.h"
#include "report/CsvReport.h"
#include "report/SqlDataReport.h"
#include "report/SqlDialect.h"

#include <QCommandLineParser>
#include <string>

namespace {

const char* const kUsageText =
    "usage: tessarune-dump [--format=text|json|sql] [--dialect=sqlite|postgresql]\n"
    "                      [--table=NAME]... [-o FILE] DATABASE\n"
    "       tessarune-dump --format=csv --table=NAME [--blobs=base64|hex|omit]\n"
    "                      [-o FILE] DATABASE\n"
    "       tessarune-dump --format=sql --with-data [--section=pre-data|data|post-data]\n"
    "                      [--dialect=sqlite|postgresql] [--table=NAME]... [-o FILE]\n"
    "                      DATABASE\n"
    "       tessarune-dump --check [--format=text|json] [--table=NAME]... [-o FILE]\n"
    "                      DATABASE\n"
    "       tessarune-dump --diff [--format=text|json] [--table=NAME]... [-o FILE]\n"
    "                      OLD NEW\n"
    "\n"
    "Prints the structure of every table of a Paradox database, read from its\n"
    "files, or the records of one table; never a write to the database's folder.\n"
    "\n"
    "DATABASE          a directory that holds Paradox tables (a name with \"/\",\n"
    "                  \"\\\" or \":\"), or an alias of the settings file\n"
    "--format=text     one \"table:\" line per table, then one \"field:\" line per\n"
    "                  field and one \"index:\" line per index (the default)\n"
    "--format=json     the whole structure as one JSON document: table properties\n"
    "                  and files, fields with their validity checks (minimum,\n"
    "                  maximum, default, picture, lookup), indexes, referential\n"
    "                  integrity (docs/tessarune-dump.schema.json)\n"
    "--format=sql      a script that creates the tables in an SQL database, in\n"
    "                  one transaction: columns, NOT NULL, DEFAULT and CHECK from\n"
    "                  the validity checks, primary keys, indexes, foreign keys\n"
    "                  from the referential integrity; what SQL cannot express\n"
    "                  (pictures, lookups) as comments\n"
    "--format=csv      the records of the one table --table names, as CSV (RFC\n"
    "                  4180, UTF-8): a header row of field names, then a row per\n"
    "                  record; values as --format=json writes them, memos as text,\n"
    "                  a blank value as an empty field\n"
    "--blobs=base64|hex|omit\n"
    "                  how --format=csv writes binary values (Bytes fields and\n"
    "                  binary, formatted memo, OLE and graphic blobs); omit leaves\n"
    "                  their columns out (default: base64)\n"
    "--with-data       with --format=sql: the rows too, after the tables (SQLite:\n"
    "                  INSERT statements of many rows; PostgreSQL: COPY blocks),\n"
    "                  then keys, indexes and foreign keys; one transaction\n"
    "--section=pre-data|data|post-data\n"
    "                  with --with-data: only that part of the script\n"
    "--dialect=sqlite|postgresql\n"
    "                  the SQL dialect of --format=sql (default: sqlite)\n"
    "--table=NAME      only this table (its file name, with or without \".db\");\n"
    "                  may be given more than once\n"
    "-o, --output=FILE write to FILE instead of standard output\n"
    "--check           check the database instead: one line \"TABLE: RULE: DETAIL\"\n"
    "                  per finding (the rules below), then a summary line; with\n"
    "                  --format=json one document (docs/tessarune-check.schema.json)\n"
    "--diff            compare the structures of OLD and NEW, each a database or a\n"
    "                  document written by --format=json: one line \"TABLE: CHANGE:\n"
    "                  SUBJECT: BEFORE -> AFTER\" per change, nothing when they are\n"
    "                  the same; with --format=json one document\n"
    "                  (docs/tessarune-diff.schema.json)\n"
    "-h, --help        print this help and exit\n"
    "--version         print the version and exit\n"
    "\n"
    "Control characters in names are printed escaped (\\n, \\t, \\\\, \\x1b, ...).\n"
    "Exit status: 0 done, 1 a fault in the database or a failed write, 2 a usage\n"
    "error. --check: 0 nothing found, 1 findings, 2 the database cannot be read or\n"
    "a usage error. --diff: 0 the same, 1 different, 2 an error.\n"
    "Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (man tessarune-dump).\n";

// The rules of --check as the checks name and describe them, each
// description wrapped beside its name.
QString rulesText()
{
    constexpr qsizetype kNameWidth = 29, kLineWidth = 80; // every name leaves a space
    QString text = QStringLiteral("\nRules of --check (none of them needs a row):\n");
    for (const CheckRule& rule : checkRules()) {
        QString line = QStringLiteral("  ") + rule.name.leftJustified(kNameWidth - 2);
        bool lineStarts = true;
        for (const QString& word : rule.finds.split(QLatin1Char(' '))) {
            if (!lineStarts && line.size() + 1 + word.size() > kLineWidth) {
                text += line + QLatin1Char('\n');
                line = QString(kNameWidth, QLatin1Char(' '));
                lineStarts = true;
            }
            line += (lineStarts ? QString() : QStringLiteral(" ")) + word;
            lineStarts = false;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

const char* const kDumpUsage = [] {
    static const std::string text = (QString::fromUtf8(kUsageText) + rulesText()).toStdString();
    return text.c_str();
}();

namespace {

const QStringList kFormats = {QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("sql"),
                              QStringLiteral("csv")};
const QStringList kCheckAndDiffFormats = {QStringLiteral("text"), QStringLiteral("json")};

DumpMode modeOf(bool check, bool diff)
{
    if (check && diff)
        throw UsageError("--check and --diff exclude each other");
    return check ? DumpMode::Check : diff ? DumpMode::Diff : DumpMode::Dump;
}

} // namespace

DumpArguments parseDumpArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption dialect(QStringLiteral("dialect"), QString(), QStringLiteral("DIALECT"));
    const QCommandLineOption table(QStringLiteral("table"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("FILE"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption diff(QStringLiteral("diff"));
    const QCommandLineOption blobs(QStringLiteral("blobs"), QString(), QStringLiteral("ENCODING"));
    const QCommandLineOption withData(QStringLiteral("with-data"));
    const QCommandLineOption section(QStringLiteral("section"), QString(), QStringLiteral("SECTION"));
    parser.addOptions({help, version, format, dialect, table, output, check, diff, blobs, withData, section});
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
    parsed.mode = modeOf(parser.isSet(check), parser.isSet(diff));
    if (parsed.mode != DumpMode::Dump && !kCheckAndDiffFormats.contains(parsed.format))
        throw UsageError("--check and --diff write --format=" +
                         kCheckAndDiffFormats.join(QStringLiteral(" or --format=")).toStdString());
    if (parser.isSet(dialect) && parsed.format != QLatin1String("sql"))
        throw UsageError("--dialect goes with --format=sql only");
    parsed.dialect = parser.isSet(dialect) ? parser.value(dialect) : sqlDialectNames().first();
    if (!sqlDialectNamed(parsed.dialect))
        throw UsageError("unknown dialect \"" + parsed.dialect.toStdString() + "\": choose " +
                         sqlDialectNames().join(QStringLiteral(", ")).toStdString());
    parsed.tables = parser.values(table);
    const bool csv = parsed.format == QLatin1String("csv");
    if (csv && parsed.tables.size() != 1)
        throw UsageError("--format=csv writes the records of one table: give one --table=NAME");
    if (parser.isSet(blobs) && !csv)
        throw UsageError("--blobs goes with --format=csv only");
    if (parser.isSet(blobs)) {
        parsed.blobs = parser.value(blobs);
        if (!binaryEncodingNamed(parsed.blobs))
            throw UsageError("unknown --blobs \"" + parsed.blobs.toStdString() + "\": choose " +
                             binaryEncodingNames().join(QStringLiteral(", ")).toStdString());
    }
    parsed.withData = parser.isSet(withData);
    if (parsed.withData && (parsed.format != QLatin1String("sql") || parsed.mode != DumpMode::Dump))
        throw UsageError("--with-data goes with --format=sql only");
    if (parser.isSet(section) && !parsed.withData)
        throw UsageError("--section goes with --with-data only");
    parsed.section = parser.value(section);
    if (parser.isSet(section) && !sqlSectionNamed(parsed.section))
        throw UsageError("unknown --section \"" + parsed.section.toStdString() + "\": choose " +
                         sqlSectionNames().join(QStringLiteral(", ")).toStdString());
    parsed.outputFile = parser.value(output);
    const QStringList positional = parser.positionalArguments();
    if (parsed.mode == DumpMode::Diff) {
        if (positional.size() != 2)
            throw UsageError("--diff compares two databases: give OLD and NEW");
        parsed.database = positional.first();
        parsed.newDatabase = positional.last();
        return parsed;
    }
    if (positional.isEmpty())
        throw UsageError("no DATABASE given");
    if (positional.size() > 1)
        throw UsageError("more than one DATABASE given: " + positional.join(QLatin1Char(' ')).toStdString());
    parsed.database = positional.first();
    return parsed;
}
