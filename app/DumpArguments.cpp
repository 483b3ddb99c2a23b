/*
 * Builds the dump tool's help text and turns its arguments into a DumpArguments, with a UsageError
 * for each combination it refuses. Parsing settles the format and the mode first, since the later
 * checks ask which of them is in force; the dialect follows, because --schema depends on it. The
 * positional arguments come last, as their number depends on the mode. The help text is put
 * together once, from a fixed part and the list of check rules, so a new rule appears in it
 * without an edit here. addCodePage is shared with the copy tool.
 */
#include "DumpArguments.h"

#include "engine/TableReader.h"
#include "report/CheckRules.h"

#include <QCommandLineParser>
#include <string>

namespace {

// The fixed part of the help; kDumpUsage appends rulesText() to it. Options and their values are
// spelled out here by hand, so a change to the parser below needs one here too.
const char* const kUsageText = "usage: tessarune-dump [--format=text|json|sql|html|dot]\n"
                               "                      [--dialect=sqlite|postgresql]\n"
                               "                      [--clean] [--schema=NAME] [--names=lower]\n"
                               "                      [--lookups-as-foreign-keys]\n"
                               "                      [--table=NAME]... [--code-page=[TABLE=]N]... [-o FILE]\n"
                               "                      DATABASE\n"
                               "       tessarune-dump --format=csv --table=NAME [--blobs=base64|hex|omit]\n"
                               "                      [--code-page=[TABLE=]N]... [-o FILE] DATABASE\n"
                               "       tessarune-dump --format=sql --with-data\n"
                               "                      [--section=pre-data|data|post-data]\n"
                               "                      [--dialect=sqlite|postgresql]\n"
                               "                      [--clean] [--schema=NAME] [--names=lower]\n"
                               "                      [--lookups-as-foreign-keys]\n"
                               "                      [--table=NAME]... [--code-page=[TABLE=]N]... [-o FILE]\n"
                               "                      DATABASE\n"
                               "       tessarune-dump --check [--format=text|json] [--table=NAME]...\n"
                               "                      [--code-page=[TABLE=]N]... [-o FILE] DATABASE\n"
                               "       tessarune-dump --diff [--format=text|json] [--table=NAME]...\n"
                               "                      [--code-page=[TABLE=]N]... [-o FILE] OLD NEW\n"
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
                               "--format=html     a data dictionary as one HTML page that needs nothing\n"
                               "                  outside itself: a diagram of the referential integrity and\n"
                               "                  lookups (laid out by Graphviz), every table's properties,\n"
                               "                  files, fields, indexes and links, the field names across\n"
                               "                  tables, and the findings of --check\n"
                               "--format=dot      the diagram alone, as Graphviz source\n"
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
                               "--clean           SQL: drop tables of the same names first (DROP TABLE IF\n"
                               "                  EXISTS, details before their masters)\n"
                               "--schema=NAME     PostgreSQL: create the tables in the schema NAME (made if\n"
                               "                  it is not there)\n"
                               "--names=lower     SQL: every name in lower case, which PostgreSQL reads\n"
                               "                  without quotes; refused where two names would collide\n"
                               "--lookups-as-foreign-keys\n"
                               "                  SQL: a table lookup whose table's key is the field looked\n"
                               "                  up in becomes a foreign key\n"
                               "--table=NAME      only this table (its file name, with or without \".db\");\n"
                               "                  may be given more than once\n"
                               "--code-page=N     read every table in code page N (1251, 932, ...) instead of\n"
                               "                  the one it states; --code-page=TABLE=N for one table; in\n"
                               "                  every mode\n"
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
                               "Control and format characters in names are printed escaped (\\n, \\t, \\\\,\n"
                               "\\x1b, \\u202e, ...). -o never writes into the folder of a database read.\n"
                               "Exit status: 0 done, 1 a fault in the database or a failed write, 2 a usage\n"
                               "error. --check: 0 nothing found, 1 findings, 2 the database cannot be read or\n"
                               "a usage error. --diff: 0 the same, 1 different, 2 an error.\n"
                               "Settings: $XDG_CONFIG_HOME/Tessarune/Tessarune.conf (man tessarune-dump).\n";

// The rules of --check as the checks name and describe them, each
// description wrapped beside its name.
QString rulesText()
{
    // The name column is 29 wide, indent included, which leaves 51 columns of an 80-column line
    // for the description.
    constexpr qsizetype kNameWidth = 29, kLineWidth = 80; // every name leaves a space
    QString text = QStringLiteral("\nRules of --check (none of them needs a row):\n");
    for (const CheckRule& rule : checkRules()) {
        // The indent takes 2 of the 29 columns and the padded name the other 27. leftJustified
        // pads but does not cut, so a longer name would push its description out of the column.
        QString line = QStringLiteral("  ") + rule.name.leftJustified(kNameWidth - 2);
        bool lineStarts = true;
        for (const QString& word : rule.finds.split(QLatin1Char(' '))) {
            // The 1 is the space before the word: at 74 columns a word of 5 letters still fits
            // (80), one of 6 wraps (81). The lineStarts test lets a word wider than the whole
            // column stand on a line of its own instead of leaving an empty line before it.
            if (!lineStarts && line.size() + 1 + word.size() > kLineWidth) {
                text += line + QLatin1Char('\n');
                // Continuation lines start under the description, not under the name.
                line = QString(kNameWidth, QLatin1Char(' '));
                lineStarts = true;
            }
            line += (lineStarts ? QString() : QStringLiteral(" ")) + word;
            lineStarts = false;
        }
        // The loop writes a line out only when the next word overflows it, so the last one is
        // still pending here.
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

// The pointer stays valid because the string is a static local that is not changed after it is
// built. The lambda runs during static initialization, so checkRules() must work that early, and
// another file's static initializer must not rely on kDumpUsage being set yet.
const char* const kDumpUsage = [] {
    static const std::string text = (QString::fromUtf8(kUsageText) + rulesText()).toStdString();
    return text.c_str();
}();

namespace {

// The names of --format, in the order of DumpFormat.
const QStringList kFormatNames = {QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("sql"),
                                  QStringLiteral("html"), QStringLiteral("dot"),  QStringLiteral("csv")};
// Only the error message uses this list; the test itself, in parseDumpArguments, names the
// DumpFormat values, so the two must be changed together.
const QStringList kCheckAndDiffFormatNames = {QStringLiteral("text"), QStringLiteral("json")};

// A value that is none of the names an option takes.
UsageError unknownChoice(const std::string& what, const QString& value, const QStringList& names)
{
    // Returns the exception instead of throwing it, so that the throw stays visible at the call.
    // For format "xml" the message reads: unknown format "xml": choose text, json, sql, html, dot,
    // csv.
    return UsageError("unknown " + what + " \"" + value.toStdString() + "\": choose "
                      + names.join(QStringLiteral(", ")).toStdString());
}

DumpFormat formatNamed(const QString& name)
{
    // The position in the list becomes the enum's value: "sql" is at 2, which is DumpFormat::Sql.
    // A name added to one and not at the same place in the other would select the wrong format.
    // The match is case-sensitive, so "SQL" is refused.
    const qsizetype at = kFormatNames.indexOf(name);
    if (at < 0)
        throw unknownChoice("format", name, kFormatNames);
    return DumpFormat(at);
}

// Only those sections of a script with rows.
SqlSections sectionsNamed(const QString& name)
{
    const std::optional<SqlSection> only = sqlSectionNamed(name);
    if (!only)
        throw unknownChoice("--section", name, sqlSectionNames());
    // The flags are passed by position, as pre-data, data, post-data: SqlSection::Data gives
    // {false, true, false}. Exactly one is true.
    return {*only == SqlSection::PreData, *only == SqlSection::Data, *only == SqlSection::PostData};
}

// Neither flag means a plain dump; both together are refused rather than letting one win.
DumpMode modeOf(bool check, bool diff)
{
    if (check && diff)
        throw UsageError("--check and --diff exclude each other");
    return check ? DumpMode::Check : diff ? DumpMode::Diff : DumpMode::Dump;
}

} // namespace

void addCodePage(const QString& value, CodePageOverrides& codePages)
{
    // The last "=" separates, since a number cannot hold one: "A=B=1251" gives table "A=B" and
    // number 1251. Without any "=" the separator is -1, and mid(0) below takes the whole value as
    // the number.
    const qsizetype separator = value.lastIndexOf(QLatin1Char('='));
    const QString table = separator < 0 ? QString() : value.left(separator);
    bool number = false;
    const uint codePage = value.mid(separator + 1).toUInt(&number);
    // The upper bound makes the casts to 16 bits lossless; 65536 would otherwise turn into 0.
    // "=1251" is refused because its empty table name would make it look like a value for all
    // tables.
    if (!number || codePage == 0 || codePage > 0xFFFF || (separator >= 0 && table.isEmpty()))
        throw UsageError("--code-page wants N or TABLE=N, N a code page number such as 1251: \"" + value.toStdString()
                         + "\"");
    // A well-formed number can still name a code page without a decoder; refusing it here reports
    // the problem before any table is read.
    if (!isDecodableCodePage(std::uint16_t(codePage)))
        throw UsageError("--code-page: code page " + std::to_string(codePage) + " cannot be decoded here");
    // An empty name can only mean that there was no "=" by now. A later plain N replaces an
    // earlier one, while entries for tables are appended, so two for the same table are both kept,
    // in order.
    if (table.isEmpty())
        codePages.allTables = std::uint16_t(codePage);
    else
        codePages.byTable.emplace_back(table, std::uint16_t(codePage));
}

// The checks run in an order that later ones rely on, so moving one can change which message a
// user sees or read a field not yet set. The first failing check throws, and only one problem is
// reported at a time.
DumpArguments parseDumpArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Words after a single dash are read as long options, so the file of -o has to be a separate
    // argument or follow "=": "-oout.json" would be looked up as an option named "oout.json".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption dialect(QStringLiteral("dialect"), QString(), QStringLiteral("DIALECT"));
    const QCommandLineOption table(QStringLiteral("table"), QString(), QStringLiteral("NAME"));
    // Both spellings belong to one option object, so isSet and value answer for either.
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FILE"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption diff(QStringLiteral("diff"));
    const QCommandLineOption codePage(QStringLiteral("code-page"), QString(), QStringLiteral("[TABLE=]N"));
    const QCommandLineOption clean(QStringLiteral("clean"));
    const QCommandLineOption schema(QStringLiteral("schema"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption names(QStringLiteral("names"), QString(), QStringLiteral("lower"));
    const QCommandLineOption lookups(QStringLiteral("lookups-as-foreign-keys"));
    const QCommandLineOption blobs(QStringLiteral("blobs"), QString(), QStringLiteral("ENCODING"));
    const QCommandLineOption withData(QStringLiteral("with-data"));
    const QCommandLineOption section(QStringLiteral("section"), QString(), QStringLiteral("SECTION"));
    parser.addOptions({help, version, format, dialect, table, output, check, diff, codePage, clean, schema, names,
                       lookups, blobs, withData, section});
    // The name in front stands for argv[0], which parse() skips; without it the first real
    // argument would be lost.
    if (!parser.parse(QStringList(QStringLiteral("tessarune-dump")) + arguments))
        throw UsageError(parser.errorText().toStdString());

    DumpArguments parsed;
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(version);
    // Leaves before the checks on combinations, so --help works beside options that do not fit
    // together. An unknown option has already failed above.
    if (parsed.help || parsed.version)
        return parsed;
    if (parser.isSet(format))
        parsed.format = formatNamed(parser.value(format));
    parsed.mode = modeOf(parser.isSet(check), parser.isSet(diff));
    // Past this check a format other than text or json implies DumpMode::Dump, which is why the
    // CSV checks below need not ask for the mode.
    if (parsed.mode != DumpMode::Dump && parsed.format != DumpFormat::Text && parsed.format != DumpFormat::Json)
        throw UsageError("--check and --diff write --format="
                         + kCheckAndDiffFormatNames.join(QStringLiteral(" or --format=")).toStdString());
    const bool sql = parsed.format == DumpFormat::Sql;
    // Without --dialect the field keeps the SQLite dialect it is initialized with, so it is not
    // null for the other formats either.
    if (parser.isSet(dialect) && !sql)
        throw UsageError("--dialect goes with --format=sql only");
    if (parser.isSet(dialect)) {
        // The lookup gives a null pointer for an unknown name. It has to be refused at once, as
        // the --schema check below dereferences the dialect.
        parsed.dialect = sqlDialectNamed(parser.value(dialect));
        if (!parsed.dialect)
            throw unknownChoice("dialect", parser.value(dialect), sqlDialectNames());
    }
    // These options share one condition, so one loop checks them, through pointers to spare
    // copies. The message takes the first registered name after "--", so an option added here
    // should list its long name first.
    for (const QCommandLineOption* sqlOnly : {&clean, &schema, &names, &lookups}) {
        if (parser.isSet(*sqlOnly) && (!sql || parsed.mode != DumpMode::Dump))
            throw UsageError("--" + sqlOnly->names().first().toStdString() + " goes with --format=sql only");
    }
    parsed.sql.clean = parser.isSet(clean);
    parsed.sql.lookupsAsForeignKeys = parser.isSet(lookups);
    if (parser.isSet(schema)) {
        // A property of the dialect decides, not its name, so the dialect must be settled before
        // this. "--format=sql --schema=x" alone is judged by the default dialect.
        if (!parsed.dialect->schemas)
            throw UsageError("--schema goes with --dialect=postgresql only");
        parsed.sql.schema = parser.value(schema);
        // An empty value has to be told apart from an absent option, and only isSet does that.
        if (parsed.sql.schema.isEmpty())
            throw UsageError("--schema wants a name");
    }
    if (parser.isSet(names)) {
        // The option takes a value although just one is accepted; the comparison is
        // case-sensitive, so "Lower" is refused. If it is repeated, value() gives the last one.
        if (parser.value(names) != QLatin1String("lower"))
            throw UsageError("--names takes \"lower\" only, not \"" + parser.value(names).toStdString() + "\"");
        parsed.sql.lowerCaseNames = true;
    }
    parsed.tables = parser.values(table);
    // A null QString compares equal to an empty one, so this finds the "" that "--table=" leaves
    // in the list.
    if (parsed.tables.contains(QString()))
        throw UsageError("--table wants the name of a table");
    for (const QString& value : parser.values(codePage))
        addCodePage(value, parsed.codePages);
    const bool csv = parsed.format == DumpFormat::Csv;
    // Counts the options, not distinct names: "--table=A --table=A" is two and is refused, as is
    // none at all.
    if (csv && parsed.tables.size() != 1)
        throw UsageError("--format=csv writes the records of one table: give one --table=NAME");
    if (parser.isSet(blobs) && !csv)
        throw UsageError("--blobs goes with --format=csv only");
    if (parser.isSet(blobs)) {
        // An unknown encoding comes back as an empty optional; without --blobs the field keeps
        // Base64.
        const std::optional<BinaryEncoding> encoding = binaryEncodingNamed(parser.value(blobs));
        if (!encoding)
            throw unknownChoice("--blobs", parser.value(blobs), binaryEncodingNames());
        parsed.blobs = *encoding;
    }
    parsed.withData = parser.isSet(withData);
    // Together with the next check this forms a chain: --section needs --with-data, which needs
    // --format=sql. A --section on its own is therefore told about --with-data first.
    if (parsed.withData && (!sql || parsed.mode != DumpMode::Dump))
        throw UsageError("--with-data goes with --format=sql only");
    if (parser.isSet(section) && !parsed.withData)
        throw UsageError("--section goes with --with-data only");
    // Without --section the default SqlSections stays, which stands for the whole script.
    if (parser.isSet(section))
        parsed.sections = sectionsNamed(parser.value(section));
    // value() is empty when -o was not given, and empty means standard output. An explicit empty
    // name, as from an unset shell variable in -o "$FILE", is refused so that the output does not
    // go to the terminal unnoticed.
    parsed.outputFile = parser.value(output);
    if (parser.isSet(output) && parsed.outputFile.isEmpty())
        throw UsageError("-o names no file: give a file name, or leave -o out for standard output");
    const QStringList positional = parser.positionalArguments();
    // Only a comparison takes two databases, so it returns here, ahead of the checks that allow
    // just one. Their order matters: the first is the old side, the second the new.
    if (parsed.mode == DumpMode::Diff) {
        if (positional.size() != 2)
            throw UsageError("--diff compares two databases: give OLD and NEW");
        parsed.database = positional.first();
        parsed.newDatabase = positional.last();
        return parsed;
    }
    if (positional.isEmpty())
        throw UsageError("no DATABASE given");
    // Often a path with a space that was not quoted: /data/My Tables arrives as two arguments, and
    // joining them in the message shows the user what was split.
    if (positional.size() > 1)
        throw UsageError("more than one DATABASE given: " + positional.join(QLatin1Char(' ')).toStdString());
    parsed.database = positional.first();
    return parsed;
}
