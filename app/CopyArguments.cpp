/*
 * Turns the copy tool's arguments into one CopyArguments or a UsageError, so a caller never gets a
 * half-checked result. Options are parsed first, then the two positional arguments, and --schema
 * last, because whether it is allowed depends on the kind of target given. isPostgresTarget
 * decides that from the text alone, without touching a file or a server. The --code-page values go
 * through addCodePage, which the dump tool's parser calls too, so both tools take the same syntax.
 */
#include "CopyArguments.h"

#include <QCommandLineParser>
#include <QRegularExpression>

// The parser's options carry no descriptions, so this text has to be kept in step with
// parseCopyArguments by hand. The extern declaration in the header gives the constant external
// linkage; without that include it would be private to this file.
const char* const kCopyUsage = "usage: tessarune-copy [--replace] [--schema=NAME] [--names=lower]\n"
                               "                      [--lookups-as-foreign-keys] [--code-page=[TABLE=]N]...\n"
                               "                      DATABASE TARGET\n"
                               "\n"
                               "Copies every table of a Paradox database, structure and rows, into an SQLite\n"
                               "file or a PostgreSQL database; never a write to the database's folder.\n"
                               "\n"
                               "DATABASE          a directory that holds Paradox tables, or an alias of the\n"
                               "                  settings file\n"
                               "TARGET            an SQLite file to create, or a PostgreSQL connection URI\n"
                               "                  (postgresql://...) or string (\"host=... dbname=...\")\n"
                               "--replace         replace an existing SQLite database (or an empty file), or\n"
                               "                  the tables of the same names in PostgreSQL; nothing else\n"
                               "--schema=NAME     the PostgreSQL schema for the tables, created if missing\n"
                               "                  (default: the connection's current schema)\n"
                               "--names=lower     every name in lower case, which PostgreSQL reads without\n"
                               "                  quotes; refused where two names would collide\n"
                               "--lookups-as-foreign-keys\n"
                               "                  a table lookup whose table's key is the field looked up in\n"
                               "                  becomes a foreign key\n"
                               "--code-page=N     read every table in code page N (1251, 932, ...) instead of\n"
                               "                  the one it states; --code-page=TABLE=N for one table\n"
                               "-h, --help        print this help and exit\n"
                               "--version         print the version and exit\n"
                               "\n"
                               "The tables are created first, then each table's rows go in (SQLite: one\n"
                               "prepared INSERT in a transaction; PostgreSQL: COPY), then keys, indexes and\n"
                               "foreign keys. Each table's row count in the target is checked against the\n"
                               "rows read. A key with a blank part becomes a unique constraint (NULLS NOT\n"
                               "DISTINCT) in PostgreSQL; foreign keys that rows break are NOT VALID there;\n"
                               "rows outside a field's minimum or maximum are copied, and its CHECK holds\n"
                               "for rows to come; all are reported. Progress is shown on a terminal only.\n"
                               "Exit status: 0 every table copied, 1 some table failed (each named; the\n"
                               "others copied), 2 a usage error or a target refused.\n"
                               "Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (man tessarune-copy).\n";

bool isPostgresTarget(const QString& target)
{
    // Matches a leading word followed by "=", so "host=db dbname=x" is a connection string while
    // "/data/a=b.sqlite" is a file, as "/" is not in the class. A bare "a=b.sqlite" also matches;
    // written as "./a=b.sqlite" it is taken for a file.
    static const QRegularExpression kKeyValue(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return target.startsWith(QLatin1String("postgresql://")) || target.startsWith(QLatin1String("postgres://"))
        || kKeyValue.match(target).hasMatch();
}

CopyArguments parseCopyArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // With this mode "-replace" means "--replace" instead of a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption replace(QStringLiteral("replace"));
    // A non-empty value name is what makes an option take a value; the options without one are
    // plain flags.
    const QCommandLineOption schema(QStringLiteral("schema"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption names(QStringLiteral("names"), QString(), QStringLiteral("lower"));
    const QCommandLineOption lookups(QStringLiteral("lookups-as-foreign-keys"));
    const QCommandLineOption codePage(QStringLiteral("code-page"), QString(), QStringLiteral("[TABLE=]N"));
    parser.addOptions({help, version, replace, schema, names, lookups, codePage});
    // parse() skips the first element as the program's name, which the arguments here lack, so one
    // is put in front. Unlike process() it does not end the program on an unknown option or a
    // missing value, which leaves the error to the caller.
    if (!parser.parse(QStringList(QStringLiteral("tessarune-copy")) + arguments))
        throw UsageError(parser.errorText().toStdString());
    CopyArguments parsed;
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(version);
    // Returning here lets --help work without DATABASE and TARGET; the other fields keep their
    // defaults.
    if (parsed.help || parsed.version)
        return parsed;
    parsed.options.replace = parser.isSet(replace);
    if (parser.isSet(names)) {
        if (parser.value(names) != QLatin1String("lower"))
            throw UsageError("--names takes \"lower\" only, not \"" + parser.value(names).toStdString() + "\"");
        parsed.options.sql.lowerCaseNames = true;
    }
    parsed.options.sql.lookupsAsForeignKeys = parser.isSet(lookups);
    // Values are added in the order given, so "--code-page=1251 --code-page=ORDERS=932" sets 1251
    // for all tables and adds an entry for ORDERS.
    for (const QString& value : parser.values(codePage))
        addCodePage(value, parsed.options.codePages);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        throw UsageError("give DATABASE and TARGET");
    parsed.database = positional[0];
    parsed.target = positional[1];
    // Needs parsed.target, so it cannot move up to the other options.
    if (parser.isSet(schema)) {
        if (!isPostgresTarget(parsed.target))
            throw UsageError("--schema goes with a PostgreSQL TARGET only");
        parsed.schema = parser.value(schema);
        // "--schema=" counts as set with an empty value, which would otherwise look the same as no
        // --schema at all.
        if (parsed.schema.isEmpty())
            throw UsageError("--schema needs a name");
    }
    return parsed;
}
