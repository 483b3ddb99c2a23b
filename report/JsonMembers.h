/*
 * Gives each object of the JSON documents an enumeration of its members and a table of their
 * spellings, all fixed at compile time. Code names a member by its enumerator; membersOf chooses
 * the table by the enumerator's type and memberName returns the spelling, so a template needs no
 * more than the enumeration. A new object needs its enumeration, its table, a term in the
 * static_assert and an overload of membersOf. The reader uses enumerators as array indexes, so
 * they must count up from 0 without gaps.
 */
#pragma once

#include "EnumNames.h"

// The members of every object of tessarune-dump's JSON documents, each named
// once: the writers (JsonReport, CheckReport, DiffReport) write them by these
// names, the reader of saved structures (JsonModelReader) knows no others,
// and the tests hold the schemas in docs/ to them. Each object's members are
// listed in the order of their names, the order the documents have them in.

// What every document's object begins with (JsonDocumentHead).
enum class HeadMember { database, schemaVersion };
// These stand in the same object as the members of the document itself. A reader that checks one
// of the two enumerations has to be told the names of the other, or it would call them unknown.
inline constexpr auto kHeadMembers = enumNames<HeadMember>(
    {{HeadMember::database, "database"}, {HeadMember::schemaVersion, "schemaVersion"}});

// The reader takes the model's name from argument and its folder from folder.
enum class DatabaseMember { argument, folder };
inline constexpr auto kDatabaseMembers = enumNames<DatabaseMember>(
    {{DatabaseMember::argument, "argument"}, {DatabaseMember::folder, "folder"}});

// --format=json: docs/tessarune-dump.schema.json.
enum class StructureMember { notes, tables };
// The elements of tables are read while the document is still being parsed; notes are read after
// that.
inline constexpr auto kStructureMembers = enumNames<StructureMember>(
    {{StructureMember::notes, "notes"}, {StructureMember::tables, "tables"}});

// The reader demands each of these except codePageSource and codePageDecodable. The members
// codePage, languageDriver and nextAutoIncrement may be null, but must be there.
enum class TableMember {
    blockSize,
    codePage,
    codePageDecodable,
    codePageSource,
    effectiveCodePage,
    fields,
    files,
    formatLevel,
    headerSize,
    indexes,
    keyed,
    languageDriver,
    name,
    nextAutoIncrement,
    passwordProtected,
    recordCount,
    recordSize,
    referentialIntegrity,
    validity,
    versionByte,
};
// A name that begins another sorts before it, hence codePage ahead of codePageDecodable.
inline constexpr auto kTableMembers = enumNames<TableMember>({
    {TableMember::blockSize, "blockSize"},
    {TableMember::codePage, "codePage"},
    {TableMember::codePageDecodable, "codePageDecodable"},
    {TableMember::codePageSource, "codePageSource"},
    {TableMember::effectiveCodePage, "effectiveCodePage"},
    {TableMember::fields, "fields"},
    {TableMember::files, "files"},
    {TableMember::formatLevel, "formatLevel"},
    {TableMember::headerSize, "headerSize"},
    {TableMember::indexes, "indexes"},
    {TableMember::keyed, "keyed"},
    {TableMember::languageDriver, "languageDriver"},
    {TableMember::name, "name"},
    {TableMember::nextAutoIncrement, "nextAutoIncrement"},
    {TableMember::passwordProtected, "passwordProtected"},
    {TableMember::recordCount, "recordCount"},
    {TableMember::recordSize, "recordSize"},
    {TableMember::referentialIntegrity, "referentialIntegrity"},
    {TableMember::validity, "validity"},
    {TableMember::versionByte, "versionByte"},
});

// The member table repeats the table's own name, and the reader refuses a different one. A missing
// file is null, while secondaryIndexes is an array that may be empty.
enum class FilesMember { blob, primaryIndex, secondaryIndexes, table, validity };
inline constexpr auto kFilesMembers = enumNames<FilesMember>({
    {FilesMember::blob, "blob"},
    {FilesMember::primaryIndex, "primaryIndex"},
    {FilesMember::secondaryIndexes, "secondaryIndexes"},
    {FilesMember::table, "table"},
    {FilesMember::validity, "validity"},
});

// position counts from 1 and has to match the place in the array. dataType holds the field type's
// identifier and type the Paradox type letter; checks may be left out.
enum class FieldMember { checks, dataType, name, position, required, size, type };
inline constexpr auto kFieldMembers = enumNames<FieldMember>({
    {FieldMember::checks, "checks"},
    {FieldMember::dataType, "dataType"},
    {FieldMember::name, "name"},
    {FieldMember::position, "position"},
    {FieldMember::required, "required"},
    {FieldMember::size, "size"},
    {FieldMember::type, "type"},
});

// The enumerator defaultValue differs from its spelling "default" because that word is a C++
// keyword. Only markedRequired has to be present; a check that is not set is left out.
enum class ChecksMember { defaultValue, lookup, markedRequired, maximum, minimum, picture };
inline constexpr auto kChecksMembers = enumNames<ChecksMember>({
    {ChecksMember::defaultValue, "default"},
    {ChecksMember::lookup, "lookup"},
    {ChecksMember::markedRequired, "markedRequired"},
    {ChecksMember::maximum, "maximum"},
    {ChecksMember::minimum, "minimum"},
    {ChecksMember::picture, "picture"},
});

// All three are required once there is a lookup; a field without one has no "lookup" among its
// checks.
enum class LookupMember { fillAllFields, help, table };
inline constexpr auto kLookupMembers = enumNames<LookupMember>({
    {LookupMember::fillAllFields, "fillAllFields"},
    {LookupMember::help, "help"},
    {LookupMember::table, "table"},
});

// A value that is no number, text or date: one member of these (JsonValues.h).
enum class RawValueMember { hex, undecoded };
inline constexpr auto kRawValueMembers = enumNames<RawValueMember>(
    {{RawValueMember::hex, "hex"}, {RawValueMember::undecoded, "undecoded"}});

// primary, unique, caseInsensitive, descending and maintained restate what options says, and the
// reader refuses an index where they disagree. name is how the index is listed, worked out from
// the definition, while storedName is read into the definition as it stands.
enum class IndexMember {
    caseInsensitive,
    descending,
    fields,
    file,
    inStep,
    maintained,
    name,
    options,
    primary,
    storedName,
    unique,
};
inline constexpr auto kIndexMembers = enumNames<IndexMember>({
    {IndexMember::caseInsensitive, "caseInsensitive"},
    {IndexMember::descending, "descending"},
    {IndexMember::fields, "fields"},
    {IndexMember::file, "file"},
    {IndexMember::inStep, "inStep"},
    {IndexMember::maintained, "maintained"},
    {IndexMember::name, "name"},
    {IndexMember::options, "options"},
    {IndexMember::primary, "primary"},
    {IndexMember::storedName, "storedName"},
    {IndexMember::unique, "unique"},
});

// problem may be left out; file may be null but not absent.
enum class ValidityMember { file, problem, status };
inline constexpr auto kValidityMembers = enumNames<ValidityMember>({
    {ValidityMember::file, "file"},
    {ValidityMember::problem, "problem"},
    {ValidityMember::status, "status"},
});

// references holds the links to this table's masters, referencedBy those from its details, and key
// the fields of this table that the details refer to.
enum class IntegrityMember { key, referencedBy, references };
inline constexpr auto kIntegrityMembers = enumNames<IntegrityMember>({
    {IntegrityMember::key, "key"},
    {IntegrityMember::referencedBy, "referencedBy"},
    {IntegrityMember::references, "references"},
});

// The positions are what the model keeps. masterFields repeats them as names and is null where the
// document does not hold the master table.
enum class ReferenceMember { fields, index, masterFieldPositions, masterFields, masterTable, name, onDelete, onUpdate };
inline constexpr auto kReferenceMembers = enumNames<ReferenceMember>({
    {ReferenceMember::fields, "fields"},
    {ReferenceMember::index, "index"},
    {ReferenceMember::masterFieldPositions, "masterFieldPositions"},
    {ReferenceMember::masterFields, "masterFields"},
    {ReferenceMember::masterTable, "masterTable"},
    {ReferenceMember::name, "name"},
    {ReferenceMember::onDelete, "onDelete"},
    {ReferenceMember::onUpdate, "onUpdate"},
});

// The mirror of ReferenceMember, seen from the master: here the positions and names are those of
// the detail table.
enum class ReferencedByMember { detailFieldPositions, detailFields, detailTable, index, name };
inline constexpr auto kReferencedByMembers = enumNames<ReferencedByMember>({
    {ReferencedByMember::detailFieldPositions, "detailFieldPositions"},
    {ReferencedByMember::detailFields, "detailFields"},
    {ReferencedByMember::detailTable, "detailTable"},
    {ReferencedByMember::index, "index"},
    {ReferencedByMember::name, "name"},
});

// --check --format=json: docs/tessarune-check.schema.json.
enum class CheckMember { findings, tablesChecked };
// The reader of saved structures knows a report of --check by its member "findings".
inline constexpr auto kCheckMembers = enumNames<CheckMember>(
    {{CheckMember::findings, "findings"}, {CheckMember::tablesChecked, "tablesChecked"}});

enum class FindingMember { detail, rule, table };
inline constexpr auto kFindingMembers = enumNames<FindingMember>({
    {FindingMember::detail, "detail"},
    {FindingMember::rule, "rule"},
    {FindingMember::table, "table"},
});

// --diff --format=json: docs/tessarune-diff.schema.json.
enum class DiffMember { changes, newDatabase, oldDatabase };
// new is a keyword too, hence newDatabase. The member "changes" is how the reader of saved
// structures knows a report of --diff.
inline constexpr auto kDiffMembers = enumNames<DiffMember>({
    {DiffMember::changes, "changes"},
    {DiffMember::newDatabase, "new"},
    {DiffMember::oldDatabase, "old"},
});

enum class ChangeMember { after, before, change, subject, table };
inline constexpr auto kChangeMembers = enumNames<ChangeMember>({
    {ChangeMember::after, "after"},
    {ChangeMember::before, "before"},
    {ChangeMember::change, "change"},
    {ChangeMember::subject, "subject"},
    {ChangeMember::table, "table"},
});

// Each object's members in the order of their names, so that they are read
// in the order they are listed.
template <typename Names>
consteval bool inNameOrder(const Names& names)
{
    // Each name is compared with the one before it, and the strict comparison refuses a repeated
    // name as well. Capitals sort before small letters, so masterFieldPositions comes before
    // masterFields: "P" is less than "s".
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (!(names.values()[i - 1].name < names.values()[i].name))
            return false;
    }
    return true;
}
// A table out of order stops the build. Nothing enters a new table here by itself, so it must be
// added by hand.
static_assert(inNameOrder(kHeadMembers) && inNameOrder(kDatabaseMembers) && inNameOrder(kStructureMembers)
              && inNameOrder(kTableMembers) && inNameOrder(kFilesMembers) && inNameOrder(kFieldMembers)
              && inNameOrder(kChecksMembers) && inNameOrder(kLookupMembers) && inNameOrder(kRawValueMembers)
              && inNameOrder(kIndexMembers) && inNameOrder(kValidityMembers) && inNameOrder(kIntegrityMembers)
              && inNameOrder(kReferenceMembers) && inNameOrder(kReferencedByMembers) && inNameOrder(kCheckMembers)
              && inNameOrder(kFindingMembers) && inNameOrder(kDiffMembers) && inNameOrder(kChangeMembers));

// The names of a member's object, found by the member's enumeration.
constexpr const auto& membersOf(HeadMember)
{
    // The parameter has no name because its type alone selects the overload. The returned table is
    // a constant of the program, so the reference stays good.
    return kHeadMembers;
}
constexpr const auto& membersOf(DatabaseMember)
{
    return kDatabaseMembers;
}
constexpr const auto& membersOf(StructureMember)
{
    return kStructureMembers;
}
constexpr const auto& membersOf(TableMember)
{
    return kTableMembers;
}
constexpr const auto& membersOf(FilesMember)
{
    return kFilesMembers;
}
constexpr const auto& membersOf(FieldMember)
{
    return kFieldMembers;
}
constexpr const auto& membersOf(ChecksMember)
{
    return kChecksMembers;
}
constexpr const auto& membersOf(LookupMember)
{
    return kLookupMembers;
}
constexpr const auto& membersOf(RawValueMember)
{
    return kRawValueMembers;
}
constexpr const auto& membersOf(IndexMember)
{
    return kIndexMembers;
}
constexpr const auto& membersOf(ValidityMember)
{
    return kValidityMembers;
}
constexpr const auto& membersOf(IntegrityMember)
{
    return kIntegrityMembers;
}
constexpr const auto& membersOf(ReferenceMember)
{
    return kReferenceMembers;
}
constexpr const auto& membersOf(ReferencedByMember)
{
    return kReferencedByMembers;
}
constexpr const auto& membersOf(CheckMember)
{
    return kCheckMembers;
}
constexpr const auto& membersOf(FindingMember)
{
    return kFindingMembers;
}
constexpr const auto& membersOf(DiffMember)
{
    return kDiffMembers;
}
constexpr const auto& membersOf(ChangeMember)
{
    return kChangeMembers;
}

template <typename Member>
constexpr std::string_view memberName(Member member)
{
    // An enumeration without an overload of membersOf does not compile here, so a forgotten one
    // shows at once.
    return membersOf(member).name(member);
}
