/*
 * Turns a database model into a JSON document, handing the text to the output a table at a time.
 * JsonReportWriter must be driven in the order begin, table for each table, finish, because begin
 * opens the array that finish closes and resolves the links that each table needs. The free
 * functions each write one value into the shared JsonWriter, usually right after the caller has
 * written its key. JsonDocumentHead slips the common members in between the document's own, so
 * that names come out in ascending order.
 */
#include "JsonReport.h"

#include "ExportNotes.h"
#include "JsonValues.h"
#include "ReportOutput.h"

#include "catalogue/DefinitionTexts.h"

// The writer and the model are kept by reference and pointer, so both must outlive the head.
JsonDocumentHead::JsonDocumentHead(JsonWriter& writer, const DatabaseModel* model) : writer_(writer), model_(model)
{
    writer_.beginObject();
}

// Stops at the first head member that does not sort before the name, which relies on kHeadMembers
// being in ascending byte order. Asked for "tables", it writes schemaVersion first, as
// "schemaVersion" < "tables". next_ keeps its place between calls, so no head member is written
// twice.
void JsonDocumentHead::writeUpTo(std::string_view name)
{
    for (; next_ < kHeadMembers.size() && kHeadMembers.values()[next_].name < name; ++next_) {
        switch (kHeadMembers.values()[next_].value) {
        case HeadMember::database:
            // Without a model the member is left out, not written as null, and next_ still moves
            // past it.
            if (model_) {
                writer_.key(HeadMember::database).beginObject();
                writer_.key(DatabaseMember::argument).value(model_->name);
                writer_.key(DatabaseMember::folder).value(model_->folder);
                writer_.endObject();
            }
            break;
        case HeadMember::schemaVersion: writer_.key(HeadMember::schemaVersion).value(kJsonSchemaVersion); break;
        }
    }
}

// Callers must ask for names in ascending order: head members already passed over are not moved
// back. The writer returned waits for the value of that name.
JsonWriter& JsonDocumentHead::key(std::string_view name)
{
    writeUpTo(name);
    return writer_.key(name);
}

// Needed even when the document's own members are done: if the last of them sorts before
// schemaVersion, the version is written only here.
void JsonDocumentHead::end()
{
    writeUpTo("\x7f"); // after every name
    writer_.endObject();
}

namespace {

void writeFiles(JsonWriter& w, const Table& table)
{
    const CompanionFiles& files = table.companions;
    w.beginObject();
    w.key(FilesMember::blob).valueOrNull(nonEmpty(files.blob));
    w.key(FilesMember::primaryIndex).valueOrNull(nonEmpty(files.primaryIndex));
    w.key(FilesMember::secondaryIndexes).array(files.secondaryIndexes);
    w.key(FilesMember::table).value(table.name);
    w.key(FilesMember::validity).valueOrNull(nonEmpty(files.validity));
    w.endObject();
}

// A check that is not set has no member at all, unlike the null that absent file names get; only
// markedRequired is always there.
void writeChecks(JsonWriter& w, const FieldChecks& checks)
{
    w.beginObject();
    if (checks.defaultValue)
        writeJsonValue(w.key(ChecksMember::defaultValue), *checks.defaultValue);
    if (checks.lookup) {
        w.key(ChecksMember::lookup).beginObject();
        w.key(LookupMember::fillAllFields).value(checks.lookup->fillAllFields);
        w.key(LookupMember::help).value(checks.lookup->help);
        w.key(LookupMember::table).value(checks.lookup->table);
        w.endObject();
    }
    w.key(ChecksMember::markedRequired).value(checks.markedRequired);
    if (checks.maximum)
        writeJsonValue(w.key(ChecksMember::maximum), *checks.maximum);
    if (checks.minimum)
        writeJsonValue(w.key(ChecksMember::minimum), *checks.minimum);
    if (checks.picture)
        w.key(ChecksMember::picture).value(*checks.picture);
    w.endObject();
}

void writeFields(JsonWriter& w, const Table& table)
{
    // Checks belong to fields by position alone. If the counts differ, say 5 fields and no entries
    // in validity, the pairing means nothing and no field gets a checks member.
    const bool checked = table.validity.fields.size() == table.fields.size();
    w.beginArray();
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const TFieldDef& field = table.fields[i];
        w.beginObject();
        if (checked)
            writeChecks(w.key(FieldMember::checks), table.validity.fields[i]);
        w.key(FieldMember::dataType).value(fieldTypeIdentifier(field.DataType));
        w.key(FieldMember::name).value(field.Name);
        w.key(FieldMember::position).value(field.FieldNo);
        w.key(FieldMember::required).value(field.Required);
        w.key(FieldMember::size).value(field.Size);
        // physicalFields runs parallel to fields and must have an entry for each of them; its
        // length is not tested here.
        w.key(FieldMember::type).value(paradoxTypeLetter(table.physicalFields[i].type));
        w.endObject();
    }
    w.endArray();
}

void writeIndexes(JsonWriter& w, const Table& table)
{
    w.beginArray();
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TIndexDef& index = table.indexes[i];
        // indexFiles is matched to indexes by position and must be at least as long.
        const IndexFile& file = table.indexFiles[i];
        const auto has = [&](TIndexOption option) { return index.Options.contains(option); };
        w.beginObject();
        w.key(IndexMember::caseInsensitive).value(has(TIndexOption::ixCaseInsensitive));
        w.key(IndexMember::descending).value(has(TIndexOption::ixDescending));
        w.key(IndexMember::fields).array(SplitIndexFields(index.Fields));
        w.key(IndexMember::file).valueOrNull(nonEmpty(file.fileName));
        w.key(IndexMember::inStep).valueOrNull(file.inStep);
        // The option states the opposite, so an index without ixNonMaintained is written as
        // maintained.
        w.key(IndexMember::maintained).value(!has(TIndexOption::ixNonMaintained));
        w.key(IndexMember::name).value(indexListName(index));
        w.key(IndexMember::options).beginArray();
        // Going through the options by number gives them a fixed order, and needs their values to
        // run from 0 without gaps. With ixPrimary and ixUnique set, the array holds those two
        // identifiers, and the primary and unique flags are true as well.
        for (int option = 0; option < kIndexOptionCount; ++option) {
            if (has(TIndexOption(option)))
                w.value(indexOptionIdentifier(TIndexOption(option)));
        }
        w.endArray();
        w.key(IndexMember::primary).value(has(TIndexOption::ixPrimary));
        w.key(IndexMember::storedName).value(index.Name);
        w.key(IndexMember::unique).value(has(TIndexOption::ixUnique));
        w.endObject();
    }
    w.endArray();
}

// Field names of another table of the model, where the model holds it.
void writeLinkedFieldNames(JsonWriter& w, const LinkedTables& tables, const QString& storedTable,
                           const std::vector<int>& positions)
{
    // A link may name a table that the model does not hold. The names are then null, while the
    // positions the caller writes beside them still tell which fields are linked.
    if (const Table* other = tables.find(storedTable))
        w.array(fieldNamesAt(*other, positions));
    else
        w.null();
}

// Positions are resolved against the table they belong to: the key and the fields of references
// against this table, detailFields of referencedBy and masterFields of references against the
// linked one.
void writeIntegrity(JsonWriter& w, const Table& table, const LinkedTables& tables)
{
    w.beginObject();
    w.key(IntegrityMember::key).array(fieldNamesAt(table, table.validity.masterKey));
    w.key(IntegrityMember::referencedBy).beginArray();
    for (const DetailLink& link : table.validity.details) {
        w.beginObject();
        w.key(ReferencedByMember::detailFieldPositions).array(link.detailFields);
        writeLinkedFieldNames(w.key(ReferencedByMember::detailFields), tables, link.detailTable, link.detailFields);
        w.key(ReferencedByMember::detailTable).value(link.detailTable);
        w.key(ReferencedByMember::index).valueOrNull(nonEmpty(link.index));
        w.key(ReferencedByMember::name).value(link.name);
        w.endObject();
    }
    w.endArray();
    w.key(IntegrityMember::references).beginArray();
    for (const MasterLink& link : table.validity.masters) {
        w.beginObject();
        w.key(ReferenceMember::fields).array(fieldNamesAt(table, link.detailFields));
        w.key(ReferenceMember::index).valueOrNull(nonEmpty(link.index));
        w.key(ReferenceMember::masterFieldPositions).array(link.masterFields);
        writeLinkedFieldNames(w.key(ReferenceMember::masterFields), tables, link.masterTable, link.masterFields);
        w.key(ReferenceMember::masterTable).value(link.masterTable);
        w.key(ReferenceMember::name).value(link.name);
        // Paradox prohibits deleting a master record that details refer to.
        w.key(ReferenceMember::onDelete).value(kUpdateRuleNames.name(UpdateRule::Prohibit));
        w.key(ReferenceMember::onUpdate).value(kUpdateRuleNames.name(link.update));
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

// Covers only the state of the validity file; the checks themselves go with each field in
// writeFields.
void writeValidity(JsonWriter& w, const ValidityChecks& validity)
{
    w.beginObject();
    w.key(ValidityMember::file).valueOrNull(nonEmpty(validity.fileName));
    if (!validity.problem.isEmpty())
        w.key(ValidityMember::problem).value(validity.problem);
    w.key(ValidityMember::status).value(kValidityStatusNames.name(validity.status));
    w.endObject();
}

void writeTable(JsonWriter& w, const Table& table, const LinkedTables& tables)
{
    const TableProperties& properties = table.properties;
    w.beginObject();
    w.key(TableMember::blockSize).value(properties.blockSize);
    // A code page of 0 means none is given and becomes null; effectiveCodePage is written in
    // either case.
    w.key(TableMember::codePage).valueOrNull(properties.codePage ? std::optional(properties.codePage) : std::nullopt);
    w.key(TableMember::codePageDecodable).value(properties.codePageDecodable);
    w.key(TableMember::codePageSource).value(kCodePageSourceNames.name(properties.codePageSource));
    w.key(TableMember::effectiveCodePage).value(properties.effectiveCodePage);
    writeFields(w.key(TableMember::fields), table);
    writeFiles(w.key(TableMember::files), table);
    w.key(TableMember::formatLevel).value(properties.formatLevel);
    w.key(TableMember::headerSize).value(properties.headerSize);
    writeIndexes(w.key(TableMember::indexes), table);
    w.key(TableMember::keyed).value(properties.keyed);
    w.key(TableMember::languageDriver).valueOrNull(nonEmpty(properties.languageDriver));
    w.key(TableMember::name).value(table.name);
    w.key(TableMember::nextAutoIncrement).valueOrNull(properties.nextAutoIncrement);
    w.key(TableMember::passwordProtected).value(properties.passwordProtected);
    w.key(TableMember::recordCount).value(properties.recordCount);
    w.key(TableMember::recordSize).value(properties.recordSize);
    writeIntegrity(w.key(TableMember::referentialIntegrity), table, tables);
    writeValidity(w.key(TableMember::validity), table.validity);
    w.key(TableMember::versionByte).value(properties.version);
    w.endObject();
}

} // namespace

JsonReportWriter::JsonReportWriter(ReportOutput& out) : out_(out)
{
}

// The model must stay alive until finish, since head_ keeps a pointer to it.
void JsonReportWriter::begin(const DatabaseModel& model)
{
    linked_.emplace(model);
    head_.emplace(writer_, &model);
    head_->key(StructureMember::notes).array(exportNotes(model));
    // Asking for this key also brings out schemaVersion. The array stays open across the calls of
    // table.
    head_->key(StructureMember::tables).beginArray();
    flush();
}

void JsonReportWriter::flush()
{
    // The view does not copy the text, so the output must be done with these bytes before clear
    // empties the writer. Arrays and objects still open carry on into the next piece.
    out_.write(QByteArrayView(writer_.text().data(), qsizetype(writer_.text().size())));
    writer_.clear();
}

// Requires begin to have run, as linked_ is empty before it.
void JsonReportWriter::table(const Table& table)
{
    writeTable(writer_, table, *linked_);
    flush();
}

void JsonReportWriter::finish()
{
    // The array has to be closed before the head ends, or the head would act inside the array
    // instead of on the document's object.
    writer_.endArray();
    head_->end();
    flush();
}

void writeJsonReport(const DatabaseModel& model, ReportOutput& out)
{
    // A writer of its own for each document, so that no head, links or buffered text carry over
    // from another.
    JsonReportWriter writer(out);
    writeModel(writer, model);
}
