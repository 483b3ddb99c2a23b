// Real Paradox databases: every table opens, and where the original engine's
// own report of a table is known, the reader gives the same lines.
#include "catalogue/TableFilter.h"
#include "engine/EngineError.h"
#include "report/TextReport.h"
#include "tests/support/Corpus.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Set during static initialisation, before any test body runs, so the tests call REQUIRE_CORPUS()
// before they rely on it.
const QString kCorpus = corpusDir();

// Reference reports carry the table's name without its extension, and the letter case may differ
// from the file's. The name is returned as it stands on disk, because readTable is given that
// spelling. The first match wins, and an empty string means the folder holds no such table.
QString tableFileFor(const QString& folder, const QString& tableName)
{
    const QStringList files = QDir(kCorpus + QLatin1Char('/') + folder).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(tableName + QStringLiteral(".db"), Qt::CaseInsensitive) == 0)
            return file;
    }
    return QString();
}

struct Reference {
    QStringList lines;
    // Set when a doubt line mentions both "secondary indexes" and "order"; the comparison then
    // ignores the order of those lines on both sides.
    bool secondaryOrderDoubted = false;
};

// The reference lines of a report. Where the report itself doubts a primary
// index's name as typed in by a form designer, the engine's empty name is
// expected instead.
Reference readReference(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE needs a function returning void, so a file that does not open is only recorded
    // as a failure here and the function still returns a Reference.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    Reference reference;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Doubt lines must be tested before the branch below, which drops whatever else begins
        // with '#'.
        if (line.startsWith(QLatin1String("# doubt:"))) {
            if (line.contains(QLatin1String("designer's default name")) && !reference.lines.isEmpty()) {
                // A doubt about a name refers to the line read just before it, so it only takes
                // effect when it directly follows the primary index's line.
                QString& primary = reference.lines.last();
                // The match ends at the first space: "index: Name=Foo Fields=ID" becomes "index:
                // Name= Fields=ID". A last line that is not an index line is left as it is.
                primary.replace(QRegularExpression(QStringLiteral("^index: Name=\\S*")),
                                QStringLiteral("index: Name="));
            }
            if (line.contains(QLatin1String("secondary indexes")) && line.contains(QLatin1String("order")))
                reference.secondaryOrderDoubted = true;
        } else if (!line.startsWith(QLatin1Char('#')) && !line.isEmpty()) {
            reference.lines << line;
        }
    }
    return reference;
}

// Index lines after the primary one, sorted, for reports that do not know
// the engine's order of secondary indexes.
QStringList withSortedSecondaries(QStringList lines)
{
    // The space after "Name=" is what marks an empty name, and so the primary index. "index:
    // Name=Who" has no space there and counts as secondary.
    const auto isSecondary = [](const QString& line) {
        return line.startsWith(QLatin1String("index: ")) && !line.startsWith(QLatin1String("index: Name= "));
    };
    // Sorting from the first secondary to the end relies on the report giving fields first, then
    // the primary index, then the others. With no secondary line the range is empty and nothing
    // moves.
    std::sort(std::find_if(lines.begin(), lines.end(), isSecondary), lines.end());
    return lines;
}

// Known divergences of a reference report from the files, each with its reason.
struct Divergence {
    const char* table;
    const char* referenceLine;
    const char* fileLine;
    const char* reason;
};

const Divergence kDivergences[] = {
    {"Mastrini", "index: Name=TipoDescr Fields=Tipo;Descrizione Options=[ixCaseInsensitive]",
     "index: Name=TipoDescr Fields=Tipo;Descrizione Options=[]",
     "the form declares the index case-insensitive, but the index file's option byte is 0: the form "
     "was edited by hand (it also carries CaseInsFields)"},
};

// Only the reference side is altered, so the reader's own lines are still compared in full. The
// table name must match in letter case, and a reference line that does not occur leaves the list
// unchanged.
QStringList applyDivergences(const QString& table, QStringList reference)
{
    for (const Divergence& divergence : kDivergences) {
        if (table == QLatin1String(divergence.table))
            reference.replaceInStrings(QLatin1String(divergence.referenceLine), QLatin1String(divergence.fileLine));
    }
    return reference;
}

} // namespace

TEST(Corpus, EveryReferenceReportMatchesLineForLine)
{
    REQUIRE_CORPUS();
    // Counts the reports compared, so that a corpus without any "expected" files fails at the end
    // instead of passing with nothing checked.
    int compared = 0;
    for (const QString& folder : corpusDatabases()) {
        const QDir expected(kCorpus + QLatin1Char('/') + folder + QStringLiteral("/expected"));
        for (const QString& report : expected.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            // Drops the four characters of ".txt".
            const QString tableName = report.chopped(4);
            const QString file = tableFileFor(folder, tableName);
            ASSERT_FALSE(file.isEmpty()) << folder.toStdString() << "/" << tableName.toStdString();
            Session session;
            const Table table = readTable(session, kCorpus + QLatin1Char('/') + folder, file);
            const Reference reference = readReference(expected.filePath(report));
            QStringList actual = definitionReport(table.fields, table.indexes);
            QStringList wanted = applyDivergences(tableName, reference.lines);
            // Both sides need the same sorting; sorting one alone would report a difference in
            // order as a mismatch.
            if (reference.secondaryOrderDoubted) {
                actual = withSortedSecondaries(actual);
                wanted = withSortedSecondaries(wanted);
            }
            EXPECT_EQ(actual, wanted) << folder.toStdString() << "/" << report.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(Corpus, EveryTableOpensAndProtectedOnesNeedTheirPassword)
{
    REQUIRE_CORPUS();
    for (const QString& folder : corpusDatabases()) {
        const QString path = kCorpus + QLatin1Char('/') + folder;
        const bool encrypted = folder == QLatin1String("pdx_encrypt");
        Session session;
        for (const QString& tableName : session.tableNames(path)) {
            if (isHiddenTableName(tableName))
                continue;
            if (encrypted) {
                // This session is never given a password, so each table of the encrypted folder
                // must be refused.
                EXPECT_THROW(readTable(session, path, tableName), PasswordRequired) << tableName.toStdString();
                // A second session holds the password. Adding it to the outer one would let the
                // next table open where PasswordRequired is expected.
                Session withPassword;
                withPassword.addPassword(QStringLiteral("123"));
                EXPECT_NO_THROW(readTable(withPassword, path, tableName)) << tableName.toStdString();
            } else {
                // Catching the error inside the loop reports the folder and message of one bad
                // table and lets the rest still be tried.
                try {
                    const Table table = readTable(session, path, tableName);
                    EXPECT_FALSE(table.fields.empty()) << tableName.toStdString();
                } catch (const EngineError& error) {
                    ADD_FAILURE() << folder.toStdString() << ": " << error.message().toStdString();
                }
            }
        }
    }
}

TEST(Corpus, NonMaintainedIndexOfAKeyedTableNamesItsKeyFieldOnce)
{
    REQUIRE_CORPUS();
    Session session;
    const Table table = readTable(session, kCorpus + QStringLiteral("/ksmtree"), QStringLiteral("Tree.DB"));
    // An empty field list leaves only index lines in the report. The second line must give
    // Parent_ID alone, with nothing added for the table's key ID.
    EXPECT_EQ(definitionReport({}, table.indexes),
              QStringList({"index: Name= Fields=ID Options=[ixPrimary,ixUnique]",
                           "index: Name=Parent_ID_idx Fields=Parent_ID Options=[ixCaseInsensitive,ixNonMaintained]"}));
}
