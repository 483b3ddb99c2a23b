/*
 * Judges an already loaded database model by a fixed set of rules and returns what it finds as a
 * sorted list. checkDatabase runs checkTable on each table that could be read, adds findings for
 * failed and left-out files, and ends with the files that belong to the folder as a whole. The
 * checks share one Findings collector, which turns a Rule into its public name through checkRules.
 * Nothing here opens a file: the checks rely on what the model recorded.
 */
#include "CheckRules.h"

#include "EnumNames.h"
#include "ValueOrder.h"

#include "catalogue/TableLinks.h"
#include "engine/FileNames.h"
#include "engine/NameCollation.h"
#include "engine/PhysicalField.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// The numeric values serve as positions in kRules and checkRules, so a new rule needs an entry at
// the same place in kRules. LockFile must stay last, since the assertion below takes the number of
// rules from it.
enum class Rule {
    UnreadableTable,
    PasswordUnknown,
    NotATable,
    HeaderCountsMismatch,
    CodePageUndecodable,
    MissingPrimaryIndex,
    PrimaryIndexOutOfStep,
    LeftoverPrimaryIndex,
    IndexOutOfStep,
    IndexMissingField,
    IndexDamaged,
    DuplicateIndexName,
    ValidityOutOfStep,
    ValidityDamaged,
    ValidityBoundsReversed,
    MissingBlobFile,
    LeftoverBlobFile,
    MissingMasterTable,
    MissingDetailTable,
    MissingLookupTable,
    NotAFile,
    CompanionWithoutTable,
    LockFile,
};

// The rules' names are part of the interface: scripts match them. Listed
// in the order the help text and the manual page list them.
constexpr auto kRules = enumNames<Rule>({
    {Rule::UnreadableTable, "unreadable-table", "a table whose files cannot be read, with the reader's message"},
    {Rule::PasswordUnknown, "password-unknown",
     "a protected table that none of the passwords of the settings opens (its files are not checked further)"},
    {Rule::NotATable, "not-a-table", "a *.db file that is not a Paradox table (another program's file)"},
    {Rule::HeaderCountsMismatch, "header-counts-mismatch",
     "a table header whose block or record counts do not fit the file's length (a truncated or cut-off copy)"},
    {Rule::CodePageUndecodable, "code-page-undecodable",
     "a table whose code page no converter decodes: its names and text outside ASCII are unknown"},
    {Rule::MissingPrimaryIndex, "missing-primary-index", "a keyed table without its primary index file (.PX)"},
    {Rule::PrimaryIndexOutOfStep, "primary-index-out-of-step",
     "a .PX whose key is not the table's (left from another version of the table)"},
    {Rule::LeftoverPrimaryIndex, "leftover-primary-index", "a .PX beside a table that has no key"},
    {Rule::IndexOutOfStep, "index-out-of-step",
     "a maintained secondary index written for another state of the table, or an index file "
     "whose key no longer fits it"},
    {Rule::IndexMissingField, "index-missing-field", "an index file that names a field the table does not have"},
    {Rule::IndexDamaged, "index-damaged", "an index file that is empty or does not hold together"},
    {Rule::DuplicateIndexName, "duplicate-index-name", "two index files of a table that give the same index name"},
    {Rule::ValidityOutOfStep, "validity-out-of-step",
     "a .VAL written for another state of the table: its checks are not in force"},
    {Rule::ValidityDamaged, "validity-damaged", "a .VAL, or its referential integrity, that cannot be read"},
    {Rule::ValidityBoundsReversed, "validity-bounds-reversed",
     "a field whose minimum lies above its maximum: no value satisfies both"},
    {Rule::MissingBlobFile, "missing-blob-file", "a table with blob fields (memo, graphic, ...) but no .MB"},
    {Rule::LeftoverBlobFile, "leftover-blob-file", "a .MB beside a table that has no blob field"},
    {Rule::MissingMasterTable, "missing-master-table",
     "referential integrity that refers to a master table the folder does not have"},
    {Rule::MissingDetailTable, "missing-detail-table",
     "a master's referential integrity kept for a detail table the folder does not have"},
    {Rule::MissingLookupTable, "missing-lookup-table", "a table lookup in a table the folder does not have"},
    {Rule::NotAFile, "not-a-file", "a directory or a broken link under the name of a table's file"},
    {Rule::CompanionWithoutTable, "companion-without-table",
     "a .PX, .Xnn, .XGn, .Ynn, .YGn, .VAL or .MB whose base name matches no table"},
    {Rule::LockFile, "lock-file",
     "a lock file of the Paradox engine (PDOXUSRS.LCK, PARADOX.LCK, PDOXUSRS.NET, *.LCK): "
     "another program may have the database open"},
});
// LockFile has the value 22, so 23 entries are required. Without this check, a forgotten or
// misplaced entry would make Findings::add report a finding under another rule's name.
static_assert(kRules.size() == std::size_t(Rule::LockFile) + 1 && kRules.listedInOrder(),
              "kRules names every rule, in the order of Rule");

// Each block of a table starts with the numbers of the next and previous
// block and the offset of its last record.
constexpr int kBlockHeaderSize = 6;

// Collects findings in the order the checks make them; the order of the report is settled only in
// sorted.
class Findings {
public:
    void add(Rule rule, const QString& subject, const QString& detail)
    {
        list_.push_back({subject, checkRules()[std::size_t(rule)].name, detail});
    }

    // Empties the collector, which is why it can be called only on an rvalue: use it last, after
    // the checks have run.
    std::vector<Finding> sorted() &&
    {
        std::sort(list_.begin(), list_.end(), [](const Finding& a, const Finding& b) {
            if (const int byName = compareNames(a.subject, b.subject); byName != 0)
                return byName < 0;
            // Subjects that compareNames holds equal still need a fixed order. Comparing the exact
            // subject, the rule's name and the detail makes the result independent of the order in
            // which the checks ran.
            return std::tie(a.subject, a.rule, a.detail) < std::tie(b.subject, b.rule, b.detail);
        });
        return std::move(list_);
    }

private:
    std::vector<Finding> list_;
};

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Goes by the physical field types, and one blob field is enough; a table without fields has none.
bool hasBlobField(const Table& table)
{
    return std::any_of(table.physicalFields.begin(), table.physicalFields.end(),
                       [](const PhysicalField& field) { return isBlobType(field.type); });
}

// Compares what the table's definition calls for with the files found beside it, in both
// directions: a needed file that is absent and a present file that is not needed. An empty file
// name in companions stands for an absent file.
void checkCompanions(const Table& table, Findings& findings)
{
    const QString& name = table.name;
    if (table.properties.keyed && table.companions.primaryIndex.isEmpty())
        findings.add(Rule::MissingPrimaryIndex, name,
                     QStringLiteral("the table is keyed but has no primary index file (.PX)"));
    if (!table.properties.keyed && !table.companions.primaryIndex.isEmpty())
        findings.add(Rule::LeftoverPrimaryIndex, name,
                     QStringLiteral("%1 lies beside a table that has no key").arg(table.companions.primaryIndex));
    if (hasBlobField(table) && table.companions.blob.isEmpty())
        findings.add(Rule::MissingBlobFile, name, QStringLiteral("the table has blob fields but no blob file (.MB)"));
    if (!hasBlobField(table) && !table.companions.blob.isEmpty())
        findings.add(Rule::LeftoverBlobFile, name,
                     QStringLiteral("%1 lies beside a table that has no blob field").arg(table.companions.blob));
    // Only these three kinds become findings here; a file left out for another reason is passed
    // over.
    for (const LeftOutFile& file : table.leftOut) {
        if (file.kind == LeftOutFile::Kind::EmptyFile || file.kind == LeftOutFile::Kind::NotAnIndex)
            findings.add(Rule::IndexDamaged, name, file.fileName + QStringLiteral(": ") + file.detail);
        else if (file.kind == LeftOutFile::Kind::NotAFile)
            findings.add(Rule::NotAFile, name, file.fileName + QStringLiteral(": ") + file.detail);
    }
}

// Reports indexes in three passes: those loaded but out of step, the problems noted while index
// files were read, and names given twice. One file can therefore appear in more than one finding.
void checkIndexes(const Table& table, Findings& findings)
{
    const QString& name = table.name;
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TIndexDef& index = table.indexes[i];
        // The two lists run in parallel: entry i of indexFiles is the file behind entry i of
        // indexes, so indexFiles must be at least as long.
        const IndexFile& file = table.indexFiles[i];
        // Only a definite false goes on to a finding.
        if (file.inStep != false)
            continue;
        if (index.Options.contains(TIndexOption::ixPrimary))
            findings.add(Rule::PrimaryIndexOutOfStep, name,
                         QStringLiteral("%1 does not describe the table's key").arg(file.fileName));
        // A non-maintained index is brought up to date only when it is used.
        else if (!index.Options.contains(TIndexOption::ixNonMaintained))
            findings.add(Rule::IndexOutOfStep, name,
                         QStringLiteral("%1 (index %2) was written for another state of the table")
                             .arg(file.fileName, quoted(index.Name)));
    }
    for (const FileProblem& problem : table.problems) {
        const QString detail = problem.fileName + QStringLiteral(": ") + problem.detail;
        switch (problem.kind) {
        case FileProblem::Kind::Damaged: findings.add(Rule::IndexDamaged, name, detail); break;
        case FileProblem::Kind::OutOfStep: findings.add(Rule::IndexOutOfStep, name, detail); break;
        case FileProblem::Kind::MissingField: findings.add(Rule::IndexMissingField, name, detail); break;
        }
    }
    // The inner loop starts after i, so a pair is compared once and an index is not compared with
    // itself. Three files that share one name give three findings, one for each pair.
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TIndexDef& first = table.indexes[i];
        for (std::size_t j = i + 1; j < table.indexes.size(); ++j) {
            if (!first.Options.contains(TIndexOption::ixPrimary) && sameName(first.Name, table.indexes[j].Name))
                findings.add(Rule::DuplicateIndexName, name,
                             QStringLiteral("%1 and %2 both name an index %3")
                                 .arg(table.indexFiles[i].fileName, table.indexFiles[j].fileName, quoted(first.Name)));
        }
    }
}

void checkValidity(const Table& table, Findings& findings)
{
    const ValidityChecks& validity = table.validity;
    const QString detail = validity.fileName + QStringLiteral(": ") + validity.problem;
    // Being out of date is tested first, so such a file gives this one finding even when it also
    // carries a problem text. The second branch also takes in a file whose status is not Damaged
    // but whose problem text is set.
    if (validity.status == ValidityStatus::OutOfDate)
        findings.add(Rule::ValidityOutOfStep, table.name, detail);
    else if (validity.status == ValidityStatus::Damaged || !validity.problem.isEmpty())
        findings.add(Rule::ValidityDamaged, table.name, detail);
    // validity.fields and table.fields correspond by position. The double bound keeps the loop
    // within both lists, and an empty list of checks gives no finding. The status is not
    // consulted, so bounds are compared for whatever checks were read.
    for (std::size_t i = 0; i < validity.fields.size() && i < table.fields.size(); ++i) {
        if (boundsReversed(validity.fields[i]))
            findings.add(Rule::ValidityBoundsReversed, table.name,
                         QStringLiteral("%1: the minimum of field %2 lies above its maximum")
                             .arg(validity.fileName, quoted(table.fields[i].Name)));
    }
}

// Names the effective code page, the one in use for this table, because that is the one the
// suggested option replaces.
void checkCodePage(const Table& table, Findings& findings)
{
    const TableProperties& properties = table.properties;
    if (!properties.codePageDecodable)
        findings.add(Rule::CodePageUndecodable, table.name,
                     QStringLiteral("code page %1 cannot be decoded; --code-page=N reads it in another")
                         .arg(properties.effectiveCodePage));
}

// Tests the header's numbers against the file's length and against each other. The four tests are
// independent, so one bad number, such as a block count that is too small, can give several
// findings.
void checkHeaderCounts(const Table& table, Findings& findings)
{
    const TableProperties& header = table.properties;
    const QString& name = table.name;
    // The length is optional; without it this comparison is left out and the others still run. Any
    // difference counts, a file that is too long as well as one cut short.
    if (header.fileLength) {
        const std::uint64_t expected = header.countedFileLength();
        if (*header.fileLength != expected)
            findings.add(Rule::HeaderCountsMismatch, name,
                         QStringLiteral("the header counts %1 blocks of %2 bytes after %3 bytes of header, %4 bytes "
                                        "in all, but the file has %5")
                             .arg(header.fileBlocks)
                             .arg(header.blockSize)
                             .arg(header.headerSize)
                             .arg(expected)
                             .arg(*header.fileLength));
    }
    if (header.usedBlocks > header.fileBlocks)
        findings.add(Rule::HeaderCountsMismatch, name,
                     QStringLiteral("the header counts %1 blocks in use but only %2 in the file")
                         .arg(header.usedBlocks)
                         .arg(header.fileBlocks));
    // A block number equal to fileBlocks is accepted, since it is the last block when counting
    // from 1.
    if (header.firstBlock > header.fileBlocks || header.lastBlock > header.fileBlocks)
        findings.add(Rule::HeaderCountsMismatch, name,
                     QStringLiteral("the header's first or last block in use (%1, %2) lies beyond its %3 blocks")
                         .arg(header.firstBlock)
                         .arg(header.lastBlock)
                         .arg(header.fileBlocks));
    // Whole records that fit in one block after its own header: with blocks of 2048 bytes and
    // records of 100, (2048 - 6) / 100 gives 20. The lower limits matter for damaged headers: 0
    // keeps a tiny block size from turning into a huge unsigned number, and 1 prevents a division
    // by zero.
    const std::uint64_t perBlock = std::uint64_t(std::max(0, header.blockSize - kBlockHeaderSize)
                                                 / std::max(1, header.recordSize));
    // Widened to 64 bits before multiplying, so the product is not cut to a smaller type. Three
    // blocks of 20 records hold 60, so a count of 61 is reported and a count of 60 is not.
    const std::uint64_t room = perBlock * std::uint64_t(header.usedBlocks);
    if (header.recordCount > room)
        findings.add(Rule::HeaderCountsMismatch, name,
                     QStringLiteral("the header counts %1 records, more than its %2 blocks in use hold (%3)")
                         .arg(header.recordCount)
                         .arg(header.usedBlocks)
                         .arg(room));
}

// A link names the other table as typed; one named with a folder or an alias
// lies elsewhere, and this folder cannot say whether it is there.
bool namesTableElsewhere(const QString& storedName)
{
    return storedName.contains(QLatin1Char('\\')) || storedName.contains(QLatin1Char('/'))
        || storedName.contains(QLatin1Char(':'));
}

// Answers whether a linked table is absent from the folder. It is built once per check and passed
// to the link checks of each table.
class FolderTables {
public:
    explicit FolderTables(const QStringList& listed) : bases_(basesOf(listed)) { }

    // False means either that the table is there or that the name points to another place, so a
    // link that cannot be judged gives no finding. Only base names are compared, so a name stored
    // with or without its extension finds the same table.
    bool lacks(const QString& storedName) const
    {
        return !namesTableElsewhere(storedName) && bases_.find(baseNameOf(storedName)) < 0;
    }

private:
    // Static because it runs while bases_ is still being initialized and must not touch the
    // object.
    static std::vector<QString> basesOf(const QStringList& listed)
    {
        std::vector<QString> bases;
        for (const QString& table : listed)
            bases.push_back(baseNameOf(table));
        return bases;
    }

    NameLookup bases_;
};

// Follows the three kinds of reference a table's validity checks can hold: to its masters, to its
// details and to the lookup tables of single fields. A missing table is reported under the table
// that holds the reference, not under the missing one.
void checkLinks(const Table& table, const FolderTables& folder, Findings& findings)
{
    const QString& name = table.name;
    const ValidityChecks& validity = table.validity;
    for (const MasterLink& link : validity.masters) {
        if (folder.lacks(link.masterTable))
            findings.add(Rule::MissingMasterTable, name,
                         QStringLiteral("referential integrity %1 refers to %2, which the folder does not have")
                             .arg(quoted(link.name), link.masterTable));
    }
    for (const DetailLink& link : validity.details) {
        if (folder.lacks(link.detailTable))
            findings.add(Rule::MissingDetailTable, name,
                         QStringLiteral("referential integrity %1 is kept for %2, which the folder does not have")
                             .arg(quoted(link.name), link.detailTable));
    }
    // The position in validity.fields gives the field's name from table.fields, so the loop stops
    // at the shorter list; a field without a lookup is passed over.
    for (std::size_t i = 0; i < validity.fields.size() && i < table.fields.size(); ++i) {
        const std::optional<TableLookup>& lookup = validity.fields[i].lookup;
        if (lookup && folder.lacks(lookup->table))
            findings.add(Rule::MissingLookupTable, name,
                         QStringLiteral("field %1 looks its values up in %2, which the folder does not have")
                             .arg(quoted(table.fields[i].Name), lookup->table));
    }
}

// The order of these calls does not affect the report, because the findings are sorted at the end.
void checkTable(const Table& table, const FolderTables& folder, Findings& findings)
{
    checkHeaderCounts(table, findings);
    checkCodePage(table, findings);
    checkCompanions(table, findings);
    checkIndexes(table, findings);
    checkValidity(table, findings);
    checkLinks(table, folder, findings);
}

// Index, B-tree, validity and blob files: the files of a table's structure.
bool isStructureFile(const QString& fileName)
{
    const QString extension = extensionOf(fileName).toUpper();
    // A B-tree file (.Ynn, .YGn) is named like the index file it serves.
    if (extension.startsWith(QLatin1Char('Y'))) {
        // Swapping the first letter lets companionKind judge the name: Y01 is looked up as X01 and
        // YG0 as XG0. Only the two index kinds are accepted, so another extension that starts with
        // Y does not count as a B-tree file.
        const CompanionKind kind = companionKind(QLatin1Char('X') + extension.mid(1));
        return kind == CompanionKind::SingleFieldIndex || kind == CompanionKind::NamedIndex;
    }
    return companionKind(extension) != CompanionKind::None;
}

// Handles files that are not tied to a table that was read. Lock files are looked at in either
// mode, files without a table only when the whole folder is checked.
void checkFolder(const DatabaseModel& model, bool wholeFolder, Findings& findings)
{
    // Failed tables count as checked too, so a lock file that shares its base name with an
    // unreadable table is still reported. Base names are put in lower case here and in the search
    // below, which makes the match ignore case.
    QSet<QString> checkedBases;
    for (const Table& table : model.tables)
        checkedBases << lowerBaseNameOf(table.name);
    for (const TableFailure& failure : model.failures)
        checkedBases << lowerBaseNameOf(failure.tableName);
    for (const QString& file : model.lockFiles) {
        // In a check of chosen tables, a lock file that is not among otherFiles is reported only
        // if its base name is that of a checked table.
        if (wholeFolder || model.otherFiles.contains(file) || checkedBases.contains(lowerBaseNameOf(file)))
            findings.add(
                Rule::LockFile, file,
                QStringLiteral("a lock file of the Paradox engine: another program may have the database open"));
    }
    if (!wholeFolder)
        return;
    for (const QString& file : model.otherFiles) {
        // Other programs' files may lie in the folder as well, so only extensions of a table's
        // structure lead to a finding.
        if (isStructureFile(file))
            findings.add(Rule::CompanionWithoutTable, file,
                         QStringLiteral("no table of the folder has the base name %1").arg(quoted(baseNameOf(file))));
    }
}

} // namespace

// Gives the rules' names and meanings in the order of Rule, which Findings::add relies on when it
// uses a rule's number as an index. The list is made on the first call and the reference stays
// valid until the program ends.
const std::vector<CheckRule>& checkRules()
{
    static const std::vector<CheckRule> rules = [] {
        std::vector<CheckRule> texts;
        for (const NamedValue<Rule>& rule : kRules.values())
            texts.push_back({kRules.text(rule.value), kRules.meaning(rule.value)});
        return texts;
    }();
    return rules;
}

// A table that could not be read gets a single finding from its failure and goes through none of
// the table checks, as there is no Table to examine. An empty model gives an empty list.
std::vector<Finding> checkDatabase(const DatabaseModel& model, bool wholeFolder)
{
    Findings findings;
    // Built from listedTables rather than tables, so that links are judged by the folder's list
    // and not by which tables were read.
    const FolderTables folder(model.listedTables);
    for (const Table& table : model.tables)
        checkTable(table, folder, findings);
    for (const TableFailure& failure : model.failures) {
        // A missing password is told apart from other failures because the file itself may be
        // sound; any other kind of error counts as unreadable.
        const Rule rule = failure.error.kind() == EngineError::Kind::PasswordRequired ? Rule::PasswordUnknown
                                                                                      : Rule::UnreadableTable;
        findings.add(rule, failure.tableName, failure.error.detail());
    }
    // These are the model's own left-out files; those of a single table are handled in
    // checkCompanions.
    for (const LeftOutFile& file : model.leftOut) {
        if (file.kind == LeftOutFile::Kind::NotATable)
            findings.add(Rule::NotATable, file.fileName, file.detail);
    }
    checkFolder(model, wholeFolder, findings);
    return std::move(findings).sorted();
}
