// tessarune-dump --check: the known faults of the corpus databases, each rule
// on a copy damaged for it, JSON valid against its schema, and nothing
// written into the database.
#include "report/CheckReport.h"
#include "report/CheckRules.h"
#include "report/ReportOutput.h"
#include "tests/support/Corpus.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/JsonDocuments.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SchemaValidation.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Runs the dump program's --check on folders of tables and compares its exit code, text report and
// JSON report with findings written out here. linesOf() and findingLines() bring both formats to
// the same "table: rule: detail" lines, so one expected list serves for both. DamagedCopy gives
// each case a folder of its own to alter, and snapshot() is taken after that and again after the
// runs, since a check must leave the folder as it was. The JSON files are collected in a loop and
// held against the schema at the end, so the work folder has to outlive the loop.
const char* const kSchema = "tessarune-check.schema.json";
// The compiler joins adjacent string literals, so the macro has to expand to a quoted path.
const QString kManual = QStringLiteral(TESSARUNE_SOURCE_DIR "/docs/man/tessarune-dump.1");

// Empty parts are dropped, so the newline that ends a report adds no entry and the summary is the
// last one. Callers rely on this when they cut it off with mid(0, size - 1).
QStringList linesOf(const DumpRun& run)
{
    return run.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every entry of a folder with a digest of its contents, sorted.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    // Hidden and system entries and the contents of subfolders count too, so a lock or temporary
    // file left behind shows up as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QFile file(entry.filePath());
        // The file is opened inside the condition, so readAll() runs only after a successful open.
        // Folders get a fixed text, as their contents are listed as entries of their own.
        const QByteArray digest = entry.isDir() || !file.open(QIODevice::ReadOnly)
            ? QByteArray("(no file)")
            : QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        entries << entry.filePath() + QLatin1Char(' ') + QString::fromLatin1(digest);
    }
    // QDirIterator promises no order; without sorting, two snapshots of an unchanged folder could
    // differ.
    entries.sort();
    return entries;
}

// A writable copy of a corpus database, made for one case.
class DamagedCopy {
public:
    // Takes only the files directly in the corpus folder; subfolders are not copied.
    explicit DamagedCopy(const char* database)
    {
        const QDir source(corpusFolder(database));
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), file(name));
            // QFile::copy() carries permissions over, so copies of read-only corpus files could
            // not be altered without this.
            QFile(file(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    QString path() const { return directory_.path(); }
    // Only builds the path; the file need not exist yet.
    QString file(const QString& name) const { return directory_.filePath(name); }

    // This and the methods below are const because they change files on disk and not the object,
    // which lets a case alter a const copy. Removing a file that is not there fails the test, so a
    // wrong name cannot turn a case into one without damage.
    void remove(const QString& name) const { EXPECT_TRUE(QFile::remove(file(name))) << name.toStdString(); }
    // QFile::copy() does not overwrite, so the target name must be free; a case that replaces a
    // file removes it first.
    void copy(const QString& from, const QString& to) const
    {
        EXPECT_TRUE(QFile::copy(file(from), file(to))) << to.toStdString();
    }
    void resize(const QString& name, qint64 size) const { EXPECT_TRUE(QFile::resize(file(name), size)); }
    // Cuts bytes off the end: TICKET.DB has 229376 bytes, and shortening it by 1024, half a block,
    // leaves 228352.
    void shorten(const QString& name, qint64 by) const { resize(name, QFileInfo(file(name)).size() - by); }
    // The default mode replaces the whole content, so empty bytes give an empty file, while Append
    // keeps what is there. A failed ASSERT_TRUE returns from this function only, and it needs the
    // return type to be void.
    void write(const QString& name, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(mode));
        out.write(bytes);
    }
    // Adds one to a single byte, so the effect depends on the byte's place in its number. In
    // GENRE.DB, offset 0x0A turns 2 blocks in use into 3, offset 0x08 is the third byte of the
    // record count and turns 9 into 9 + 65536 = 65545, and offset 0x6B is the high byte of the
    // code page and turns 1252 into 1252 + 256 = 1508. The offset must lie inside the file, since
    // the old byte is read first.
    void changeByte(const QString& name, qint64 offset) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        out.seek(offset);
        const char old = out.read(1).at(0);
        // Reading moved the position on by one; without seeking back, the following byte would be
        // overwritten.
        out.seek(offset);
        out.write(QByteArray(1, char(old + 1)));
    }

private:
    // Removes the folder together with the object, so the damage of one case never reaches the
    // next.
    QTemporaryDir directory_;
};

// The findings of a JSON report, as the text report prints them.
QStringList findingLines(const QByteArray& json)
{
    QStringList lines;
    // Keeps the order of the array, which the comparisons depend on. A missing key reads as an
    // empty string, so a malformed finding shows up as a differing line.
    for (const QJsonValue& finding : QJsonDocument::fromJson(json)[QStringLiteral("findings")].toArray()) {
        lines << finding[QStringLiteral("table")].toString() + QStringLiteral(": ")
                + finding[QStringLiteral("rule")].toString() + QStringLiteral(": ")
                + finding[QStringLiteral("detail")].toString();
    }
    return lines;
}

// Writes the bytes into the work folder and returns the full path. The file is closed when the
// function returns, so its content is complete before the caller uses it. EXPECT_TRUE is used
// because a function that returns a value cannot contain ASSERT_TRUE.
QString saved(const QTemporaryDir& work, const QString& name, const QByteArray& bytes)
{
    QFile file(work.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// What the corpus databases hold that is wrong, as found by hand in their
// files; every other corpus database is sound.
const std::map<QString, QStringList> kCorpusFindings = {
    // The table says it is keyed; its folder never had a .PX.
    {QStringLiteral("pdx_areas"),
     {"STATES.DB: missing-primary-index: the table is keyed but has no primary index file (.PX)",
      // 686 blocks of 2 KiB after the header, but the file ends half-way
      // through the last block.
      "ZIPCODES.DB: header-counts-mismatch: the header counts 686 blocks of 2048 bytes after 2048 bytes of "
      "header, 1406976 bytes in all, but the file has 1405952"}},
    // An unkeyed table with the .PX of an earlier, keyed version.
    {QStringLiteral("demarket"),
     {"cliente.DB: leftover-primary-index: cliente.PX lies beside a table that has no key"}},
    // Maintained indexes whose change count (byte 0x2E) is not their table's.
    {QStringLiteral("goldnet_mivzaq"),
     {"Customer.DB: index-out-of-step: Customer.X05 (index \"BankNo\") was written for another state of the table"}},
    // fk4.val names the third field B, the table B1.
    {QStringLiteral("pdx_joins"),
     {"fk4.db: index-out-of-step: fk4.XG0 (index \"reference\") was written for another state of the table",
      "fk4.db: validity-out-of-step: fk4.val: it names field 3 otherwise than the table does"}},
};

} // namespace

TEST(CheckTool, CorpusDatabasesGiveExactlyTheirKnownFindings)
{
    REQUIRE_CORPUS();
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    // Written once and used for all folders of the loop. With this password held, the protected
    // tables of the corpus are expected to give no password-unknown finding.
    writePasswordSettings(config, QStringLiteral("123"));
    QStringList documents;
    const QStringList folders = corpusDatabases();
    for (const QString& folder : folders) {
        const QString database = corpusDir() + QLatin1Char('/') + folder;
        const QStringList before = snapshot(database);
        // A folder without an entry in the map must give no findings at all, so a database added
        // to the corpus counts as sound until its findings are entered there.
        const QStringList expected = kCorpusFindings.contains(folder) ? kCorpusFindings.at(folder) : QStringList();
        const DumpRun text = runDumpWith({QStringLiteral("--check"), database}, config);
        const QStringList lines = linesOf(text);
        // Findings alone make the exit code 1; a folder without them must give 0.
        EXPECT_EQ(text.exitCode, expected.isEmpty() ? 0 : 1) << folder.toStdString() << ": " << text.err.toStdString();
        // The last line is the summary, which is matched on its own below; the lines before it
        // must equal the expected ones in number, order and wording.
        EXPECT_EQ(lines.mid(0, lines.size() - 1), expected) << folder.toStdString();
        // Static, so the pattern is compiled once and not for each folder. It checks only the form
        // of the sentence, including "1 finding" beside "2 findings", and not the numbers.
        static const QRegularExpression summary(
            QStringLiteral("^(no findings|1 finding|[0-9]+ findings) in [0-9]+ tables?$"));
        // value() gives an empty string when there is no such line, so a run that printed nothing
        // fails the match instead of reading past the list.
        EXPECT_TRUE(summary.match(lines.value(lines.size() - 1)).hasMatch()) << text.text().toStdString();
        const DumpRun json = runDumpWith({QStringLiteral("--check"), QStringLiteral("--format=json"), database},
                                         config);
        EXPECT_EQ(json.exitCode, text.exitCode) << folder.toStdString();
        EXPECT_EQ(findingLines(json.out), expected) << folder.toStdString();
        // Parsing the report and letting Qt write it again must give the same bytes, which fixes
        // layout and escaping as well as content.
        EXPECT_EQ(json.out, qtWrittenDocument(parsedObject(json.out))) << folder.toStdString();
        documents << saved(work, folder + QStringLiteral(".json"), json.out);
        // Compared after both runs, so a change made by either the text or the JSON report is
        // caught.
        EXPECT_EQ(snapshot(database), before) << folder.toStdString() << ": the check changed the folder";
    }
    expectValidAgainstSchema(kSchema, documents);
}

namespace {

// One row of the table below. The last two members have defaults, so a row can stop after its
// expected lines.
struct DamageCase {
    const char* what;
    const char* database; // the corpus database copied
    // Runs once on a fresh copy, before the first snapshot. It may do nothing, as in the row where
    // only the password is missing.
    std::function<void(const DamagedCopy&)> damage;
    // The rows expect an order by file name that ignores case: paradox.lck stands before
    // PDOXUSRS.LCK, although capitals come first by character code.
    QStringList expected; // the finding lines, in their order
    // Extra arguments, placed between --check and the folder in both the text and the JSON run.
    QStringList options = {};
    // An empty string means that no settings file is written for the case, so the program holds no
    // password.
    QString passwords = QStringLiteral("123");
};

} // namespace

TEST(CheckTool, EveryRuleFiresOnACopyDamagedForIt)
{
    REQUIRE_CORPUS();
    // Sizes in the expected lines can be worked out from the header. TICKET.DB should have 2048 +
    // 111 * 2048 = 229376 bytes and is cut by 1024 to 228352; PLACE.DB should have 2048 + 11 *
    // 2048 = 24576 and grows by 512 to 25088. A change to a message of the program has to be
    // repeated here word for word.
    const DamageCase cases[] = {
        {"a table file cut short of its header",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.resize("FILM.DB", 1000); },
         {"FILM.DB: unreadable-table: the file is 1000 bytes long but its header claims 2048 bytes"}},
        {"a protected table without its password",
         "pdx_encrypt",
         [](const DamagedCopy&) {},
         {"encrypted.db: password-unknown: the table is password protected and none of the passwords held fits it. "
          "Add its password to TablePasswords in the settings file.",
          "encrypted35.db: password-unknown: the table is password protected and none of the passwords held fits "
          "it. Add its password to TablePasswords in the settings file.",
          "encryptedmemo.db: password-unknown: the table is password protected and none of the passwords held fits "
          "it. Add its password to TablePasswords in the settings file."},
         {},
         QString()},
        {"another program's database named *.db",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.write("Thumbs.db", QByteArray("SQLite format 3\0", 16)); },
         {"Thumbs.db: not-a-table: an SQLite database, not a Paradox table"}},
        {"a copy cut off inside its data blocks",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.shorten("TICKET.DB", 1024); },
         {"TICKET.DB: header-counts-mismatch: the header counts 111 blocks of 2048 bytes after 2048 bytes of "
          "header, 229376 bytes in all, but the file has 228352"}},
        {"a table file grown past its blocks",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.write("PLACE.DB", QByteArray(512, '\0'), QIODevice::Append); },
         {"PLACE.DB: header-counts-mismatch: the header counts 11 blocks of 2048 bytes after 2048 bytes of header, "
          "24576 bytes in all, but the file has 25088"}},
        {"a header that counts more blocks in use than the file has",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("GENRE.DB", 0x0A); },
         {"GENRE.DB: header-counts-mismatch: the header counts 3 blocks in use but only 2 in the file"}},
        {"a header whose last block in use lies past the file's",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("GENRE.DB", 0x10); },
         {"GENRE.DB: header-counts-mismatch: the header's first or last block in use (1, 3) lies beyond its 2 "
          "blocks"}},
        // 254-byte records, 8 to a 2 KiB block.
        {"a header that counts more records than its blocks hold",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("GENRE.DB", 0x08); },
         {"GENRE.DB: header-counts-mismatch: the header counts 65545 records, more than its 2 blocks in use hold "
          "(16)"}},
        {"a deleted primary index",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.remove("GENRE.PX"); },
         {"GENRE.DB: missing-primary-index: the table is keyed but has no primary index file (.PX)"}},
        {"the primary index of another table",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // Has to come first, as copy() fails while GENRE.PX still exists.
             copy.remove("GENRE.PX");
             copy.copy("TICKET.PX", "GENRE.PX");
         },
         {"GENRE.DB: primary-index-out-of-step: GENRE.PX does not describe the table's key"}},
        {"a primary index beside an unkeyed table",
         "dbsamples",
         [](const DamagedCopy& copy) { copy.copy("Calcul.PX", "CalcTab1.PX"); },
         {"CalcTab1.db: leftover-primary-index: CalcTab1.PX lies beside a table that has no key"}},
        {"a stale index from another copy of the table",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("FILM.X06", 0x2E); },
         {"FILM.DB: index-out-of-step: FILM.X06 (index \"FILM_GENRE\") was written for another state of the "
          "table"}},
        {"an index file whose key no longer fits the table",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.copy("TARIFZ.X02", "FILM.X02"); },
         {"FILM.DB: index-out-of-step: FILM.X02: the index is out of step with the table: its key field 1 does not "
          "match table field 2"}},
        {"an index on a field the table does not have",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.copy("FILM.X09", "ZAL.X09"); },
         {"ZAL.DB: index-missing-field: ZAL.X09: the index names field number 9, which the table does not have"}},
        {"a truncated index file",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.resize("REPERT.XG0", 200); },
         {"REPERT.DB: index-damaged: REPERT.XG0: the file is 200 bytes long but its header claims 2048 bytes"}},
        {"an empty index file",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.write("SEANS.X02", {}); },
         {"SEANS.DB: index-damaged: SEANS.X02: an empty file, not an index file"}},
        {"an index file of bytes that are no index",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.write("SEANS.X02", QByteArray(3000, '\x5a')); },
         {"SEANS.DB: index-damaged: SEANS.X02: not a Paradox index file"}},
        {"two index files of one name",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.copy("REPERT.XG0", "REPERT.XG2"); },
         {"REPERT.DB: duplicate-index-name: REPERT.XG0 and REPERT.XG2 both name an index \"ISEANS\""}},
        {"a validity file from another state of the table",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("TARIFZ.VAL", 0); },
         {"TARIFZ.DB: validity-out-of-step: TARIFZ.VAL: the table has changed since it was written"}},
        {"a validity check whose minimum was raised above its maximum",
         "pdx_mtdemo",
         [](const DamagedCopy& copy) { copy.changeByte("FILMS.VAL", 254); },
         {"FILMS.DB: validity-bounds-reversed: FILMS.VAL: the minimum of field \"Year\" lies above its maximum"}},
        {"a code page no converter knows",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.changeByte("GENRE.DB", 0x6B); },
         {"GENRE.DB: code-page-undecodable: code page 1508 cannot be decoded; --code-page=N reads it in another"}},
        {"a truncated validity file",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.resize("TARIFPL.VAL", 100); },
         {"TARIFPL.DB: validity-damaged: TARIFPL.VAL: its section offsets lie outside the file"}},
        {"a deleted blob file",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.remove("ZAL.MB"); },
         {"ZAL.DB: missing-blob-file: the table has blob fields but no blob file (.MB)"}},
        {"a blob file beside a table without blobs",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.copy("ZAL.MB", "GENRE.MB"); },
         {"GENRE.DB: leftover-blob-file: GENRE.MB lies beside a table that has no blob field"}},
        {"a master table deleted without its companions",
         "kinodemo",
         [](const DamagedCopy& copy) { copy.remove("GENRE.DB"); },
         {"FILM.DB: missing-lookup-table: field \"FILM_GENRE\" looks its values up in GENRE.DB, which the folder "
          "does not have",
          "FILM.DB: missing-master-table: referential integrity \"RI_GENRE\" refers to GENRE.DB, which the folder "
          "does not have",
          "GENRE.PX: companion-without-table: no table of the folder has the base name \"GENRE\"",
          "GENRE.VAL: companion-without-table: no table of the folder has the base name \"GENRE\""}},
        {"a detail table deleted with all its files",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // All companions go with the table. Any left behind would add a
             // companion-without-table line, as GENRE.PX and GENRE.VAL do in the case above; here
             // only the links kept by the three master tables may be reported.
             for (const char* extension : {"DB", "PX", "VAL", "X02", "X03", "X04", "Y02", "Y03", "Y04"})
                 copy.remove(QStringLiteral("TICKET.") + QLatin1String(extension));
         },
         {"REPERT.DB: missing-detail-table: referential integrity \"RI_REPERT\" is kept for TICKET.DB, which the "
          "folder does not have",
          "TARIFPL.DB: missing-detail-table: referential integrity \"RI_TARIFPL\" is kept for TICKET.DB, which the "
          "folder does not have",
          "TARIFZ.DB: missing-detail-table: referential integrity \"RI_TARIFZ\" is kept for TICKET.DB, which the "
          "folder does not have"}},
        {"a directory named as an index file",
         "kinodemo",
         [](const DamagedCopy& copy) { ASSERT_TRUE(QDir(copy.path()).mkdir(QStringLiteral("UZVER.X02"))); },
         {"UZVER.DB: not-a-file: UZVER.X02: it is a directory, not a table file"}},
        {"companions without their table; other files are no finding",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // The name differs from the table files' capitals to show that it is reported as
             // spelled, and that it sorts after "Gone" without regard to case.
             copy.copy("REPERT.XG0", "master.XG0");
             // Only Gone.YG0 and Gone.MB may be reported; Gone.TV and notes.txt are in the list to
             // show that such files are passed over.
             for (const char* name : {"Gone.YG0", "Gone.MB", "Gone.TV", "notes.txt"})
                 copy.write(QLatin1String(name), "x");
         },
         {"Gone.MB: companion-without-table: no table of the folder has the base name \"Gone\"",
          "Gone.YG0: companion-without-table: no table of the folder has the base name \"Gone\"",
          "master.XG0: companion-without-table: no table of the folder has the base name \"master\""}},
        {"lock files of the engine",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // Mixes upper and lower case, two extensions and one name taken from a table. The
             // files are empty, so the names alone must be enough to report them.
             for (const char* name : {"PDOXUSRS.LCK", "paradox.lck", "PDOXUSRS.NET", "FILM.LCK"})
                 copy.write(QLatin1String(name), {});
         },
         {"FILM.LCK: lock-file: a lock file of the Paradox engine: another program may have the database open",
          "paradox.lck: lock-file: a lock file of the Paradox engine: another program may have the database open",
          "PDOXUSRS.LCK: lock-file: a lock file of the Paradox engine: another program may have the database open",
          "PDOXUSRS.NET: lock-file: a lock file of the Paradox engine: another program may have the database open"}},
        {"a damaged table hides nothing of the others",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // An unreadable table still counts as present: the index files of FILM stay in the
             // folder, and no companion-without-table line is expected for them.
             copy.resize("FILM.DB", 1000);
             copy.resize("REPERT.XG0", 200);
             copy.remove("ZAL.MB");
             copy.write("PDOXUSRS.LCK", {});
         },
         {"FILM.DB: unreadable-table: the file is 1000 bytes long but its header claims 2048 bytes",
          "PDOXUSRS.LCK: lock-file: a lock file of the Paradox engine: another program may have the database open",
          "REPERT.DB: index-damaged: REPERT.XG0: the file is 200 bytes long but its header claims 2048 bytes",
          "ZAL.DB: missing-blob-file: the table has blob fields but no blob file (.MB)"}},
        {"--table: those tables, their lock files and the folder's",
         "kinodemo",
         [](const DamagedCopy& copy) {
             // Of the damage done here only this one belongs to a chosen table. The options name
             // the tables as "zal" and "FILM.DB", so a choice must work in lower case and with or
             // without the extension.
             copy.remove("ZAL.MB");
             // GENRE is not chosen, so neither its missing index nor GENRE.LCK may appear, and the
             // same goes for the stray Gone.MB.
             copy.remove("GENRE.PX");
             copy.write("Gone.MB", "x");
             // PDOXUSRS.LCK belongs to the folder as a whole and is reported whichever tables are
             // chosen; ZAL.LCK is reported because ZAL is.
             for (const char* name : {"PDOXUSRS.LCK", "ZAL.LCK", "GENRE.LCK"})
                 copy.write(QLatin1String(name), {});
         },
         {"PDOXUSRS.LCK: lock-file: a lock file of the Paradox engine: another program may have the database open",
          "ZAL.DB: missing-blob-file: the table has blob fields but no blob file (.MB)",
          "ZAL.LCK: lock-file: a lock file of the Paradox engine: another program may have the database open"},
         {QStringLiteral("--table=zal"), QStringLiteral("--table=FILM.DB")}},
    };
    QTemporaryDir work;
    QStringList documents;
    // Collects the rules seen in the expected lines, for the check of completeness after the loop.
    std::set<QString> rulesFired;
    for (const DamageCase& test : cases) {
        // Adds the case's name to each failure message of this pass, including those raised inside
        // the damage function.
        SCOPED_TRACE(test.what);
        const DamagedCopy copy(test.database);
        test.damage(copy);
        // The number of reports so far serves as the case number. It grows by one per pass, so
        // settings and reports of different cases never share a file.
        const QString config = work.filePath(QString::number(documents.size()));
        // Without this step the path names a file that does not exist, which is how the case
        // without a password is made.
        if (!test.passwords.isEmpty())
            writePasswordSettings(config, test.passwords);
        // Taken after the damage, so that only what the program itself changes can make a
        // difference.
        const QStringList before = snapshot(copy.path());

        const DumpRun text = runDumpWith(
            QStringList{QStringLiteral("--check")} + test.options + QStringList{copy.path()}, config);
        const QStringList lines = linesOf(text);
        // Each row expects at least one finding, so the exit code is 1 throughout.
        EXPECT_EQ(text.exitCode, 1) << text.err.toStdString();
        EXPECT_EQ(lines.mid(0, lines.size() - 1), test.expected);
        const QString report = work.filePath(QStringLiteral("report%1.json").arg(documents.size()));
        // Uses -o, unlike the corpus test, which reads the JSON from standard output. The exit
        // code must still tell of the findings.
        const DumpRun json = runDumpWith(
            QStringList{QStringLiteral("--check"), QStringLiteral("--format=json"), QStringLiteral("-o"), report}
                + test.options + QStringList{copy.path()},
            config);
        EXPECT_EQ(json.exitCode, 1) << json.err.toStdString();
        EXPECT_TRUE(json.out.isEmpty()) << "-o sends the report to its file";
        QFile written(report);
        // Stops the test if the report is missing, since there would be nothing to compare or to
        // validate later.
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(findingLines(written.readAll()), test.expected);
        documents << report;

        EXPECT_EQ(snapshot(copy.path()), before) << "the check changed the folder";
        // The result of the diff is ignored, because a damaged copy may well differ from its
        // source; the run is here only for the snapshot that follows.
        runDumpWith({QStringLiteral("--diff"), copy.path(), corpusFolder(test.database)}, config);
        EXPECT_EQ(snapshot(copy.path()), before) << "the diff changed the folder";
        // Takes the second part between ": " separators: "GENRE.DB: missing-primary-index: the
        // table is keyed..." gives "missing-primary-index". This holds as long as no file name in
        // the rows contains a colon and a space.
        for (const QString& line : test.expected)
            rulesFired.insert(line.section(QStringLiteral(": "), 1, 1));
    }
    // Ties the rows to the program's own list: a rule added to checkRules() without a row here
    // fails the test.
    for (const CheckRule& rule : checkRules())
        EXPECT_TRUE(rulesFired.contains(rule.name)) << "no case makes " << rule.name.toStdString() << " fire";
    expectValidAgainstSchema(kSchema, documents);
}

TEST(CheckTool, ADatabaseThatCannotBeReadIsExitCodeTwo)
{
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    // Each row holds a complete command line and a part of the expected message. The message for
    // NOPE ends before the folder, whose path changes from run to run. The last two rows are
    // refused for their options, although the folder they name exists.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("--check"), work.filePath(QStringLiteral("absent"))}, QStringLiteral("it does not exist")},
        {{QStringLiteral("--check"), QStringLiteral("--table=NOPE"), work.path()},
         QStringLiteral("NOPE: no such table in ")},
        {{QStringLiteral("--check"), QStringLiteral("--format=sql"), work.path()},
         QStringLiteral("--check and --diff write --format=text or --format=json")},
        {{QStringLiteral("--check"), QStringLiteral("--diff"), work.path(), work.path()},
         QStringLiteral("--check and --diff exclude each other")},
    };
    for (const auto& test : cases) {
        const DumpRun run = runDumpWith(test.arguments, config);
        // Code 2 is kept apart from 1, so a script can tell a check that could not be made from
        // one that found something.
        EXPECT_EQ(run.exitCode, 2) << test.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(test.message)) << run.err.toStdString();
        // The message belongs on the error stream; standard output must stay empty, so nothing
        // there can be taken for a report.
        EXPECT_TRUE(run.out.isEmpty()) << run.text().toStdString();
    }
}

TEST(CheckTool, AnEmptyFolderIsClean)
{
    QTemporaryDir work;
    // The settings path is only named and never created, so a missing settings file must not count
    // as an error.
    const DumpRun run = runDumpWith({QStringLiteral("--check"), work.path()}, work.filePath(QStringLiteral("config")));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compares the whole output, which also fixes the plural for zero and the single newline at
    // the end.
    EXPECT_EQ(run.text(), QStringLiteral("no findings in 0 tables\n"));
}

TEST(CheckTool, TheHelpAndTheManualListEveryRule)
{
    QTemporaryDir work;
    const DumpRun help = runDumpWith({QStringLiteral("--help")}, work.path());
    QFile manual(kManual);
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QString manualText = QString::fromUtf8(manual.readAll());
    // Walks down to the list of rule names the schema allows. If a step of the path is missing, Qt
    // returns an undefined value and the array comes out empty, so the comparison at the end
    // fails.
    const QJsonArray schemaRules
        = schemaDocument(kSchema)[QStringLiteral("properties")][QStringLiteral("findings")][QStringLiteral("items")]
                                 [QStringLiteral("properties")][QStringLiteral("rule")][QStringLiteral("enum")]
                                     .toArray();
    QStringList names;
    for (const CheckRule& rule : checkRules()) {
        names << rule.name;
        // The line start, the indent of two spaces and the space behind the name make this match
        // an entry of the list, and not a mention in running text or the beginning of a longer
        // name.
        EXPECT_TRUE(help.text().contains(QStringLiteral("\n  ") + rule.name + QLatin1Char(' ')))
            << rule.name.toStdString();
        // The manual must have the name alone on a line in bold markup, up to the newline.
        EXPECT_TRUE(manualText.contains(QStringLiteral(".B ") + rule.name + QLatin1Char('\n')))
            << rule.name.toStdString() << " is not in the manual";
    }
    QStringList inSchema;
    for (const QJsonValue& name : schemaRules)
        inSchema << name.toString();
    // Compares order as well as content, so a new rule has to stand at the same place in the
    // schema as in checkRules().
    EXPECT_EQ(inSchema, names);
}

TEST(CheckTool, TheJsonReportIsWhatQtWritesOfItForNamesOfEveryKind)
{
    // Joins characters that JSON writers treat differently: a newline, a quote, a backslash, a
    // slash, the delete character, a mark that reverses text direction, half of a surrogate pair
    // and an accented letter.
    const QString hostile = QStringLiteral("a\n\"\\/\x7f") + QChar(0x202E) + QChar(0xD800) + QStringLiteral("\u00e9");
    DatabaseModel model;
    model.name = hostile;
    model.folder = QStringLiteral("/srv/") + hostile;
    // The second finding has no detail, so an empty string is written as well.
    const std::vector<Finding> findings = {{hostile, QStringLiteral("lock-file"), hostile},
                                           {QStringLiteral("T.DB"), QStringLiteral("not-a-file"), QString()}};
    // The empty list comes first, as an array without elements has a layout of its own.
    for (const std::vector<Finding>& list : {std::vector<Finding>{}, findings}) {
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("check.json"));
        {
            // The inner block destroys the output object before the file is opened for reading.
            ReportOutput out(path);
            writeCheckJsonReport(model, list, out);
            // finish() must give a false result here, and it has to be called before the file is
            // read back.
            ASSERT_FALSE(out.finish());
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        EXPECT_EQ(json, qtWrittenDocument(parsedObject(json)));
        // Comparing bytes alone would not notice a name altered before it was written, so the
        // parsed name is also compared with the one given.
        EXPECT_EQ(parsedObject(json)[QStringLiteral("database")][QStringLiteral("argument")], hostile);
        EXPECT_EQ(parsedObject(json)[QStringLiteral("findings")].toArray().size(), qsizetype(list.size()));
    }
}
