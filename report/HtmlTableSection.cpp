/*
 * Writes one table of the model as a section of an HTML page, straight into a Markup. Small
 * structs wrap a value so that operator<< chooses its wording, and the functions for each part set
 * those values between tags; writeTableSection calls them in page order. The ids of sections and
 * the links to them are both spelled by writeTableAnchor from a table's position, so a link meets
 * its section as long as both use the same model. The LinkedTables passed in must point into that
 * model too. Names and other texts of the database go through asText, while tags and fixed words
 * are written as they are.
 */
#include "HtmlTableSection.h"

#include "JsonValues.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/NameRules.h"

#include <cmath>
#include <initializer_list>

namespace {

// The pieces of a section, each written as the JSON document states the same
// fact: yes or no for true and false, lists joined by ", ", nothing for null.

struct YesNo {
    // A type of its own, so that a flag becomes a word and does not go through an overload for
    // plain values.
    bool value;
};

Markup& operator<<(Markup& html, YesNo answer)
{
    return html << (answer.value ? "yes" : "no");
}

// Whether an index file is in step with its table.
struct InStep {
    // Three states: true, false, and unset, which reads "cannot tell" so that it is not mistaken
    // for "no".
    const std::optional<bool>& inStep;
};

Markup& operator<<(Markup& html, InStep file)
{
    return file.inStep ? html << YesNo{*file.inStep} : html << "cannot tell";
}

struct Names {
    // Held by reference: a temporary list, such as the result of fieldNamesAt, lives just to the
    // end of the expression that writes it, so a Names must not be kept beyond that.
    const QStringList& names;
};

Markup& operator<<(Markup& html, Names list)
{
    // The separator goes before each name but the first: City and Name give "City, Name", and an
    // empty list writes nothing.
    for (qsizetype i = 0; i < list.names.size(); ++i)
        html << (i ? ", " : "") << asText(list.names[i]);
    return html;
}

struct Positions {
    const std::vector<int>& positions;
};

Markup& operator<<(Markup& html, Positions list)
{
    for (std::size_t i = 0; i < list.positions.size(); ++i)
        html << (i ? ", " : "") << list.positions[i];
    return html;
}

// A number as the JSON document writes it: whole numbers in full, others in
// their shortest form.
Markup& writeNumber(Markup& html, double number)
{
    // Below 2 to the power of 53 a double holds every whole number exactly, so the cast loses
    // nothing: 3.0 gives "3", while 0.5 takes the shortest form, "0.5". Larger whole numbers take
    // that form too, which keeps them away from a cast that could overflow.
    if (std::abs(number) < 9007199254740992.0 && number == std::trunc(number))
        return html << std::int64_t(number);
    return html << QByteArray::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
}

// The overloads for integer, double and bool take exactly those types, so std::visit sends a
// logical value to "yes" or "no" and not to a number.
struct ValueVisitor {
    Markup& html;
    // A blank value leaves the cell empty, and so does a check that is not there: the page shows
    // both alike.
    void operator()(const BlankValue&) const { }
    void operator()(std::int64_t integer) const { html << integer; }
    void operator()(double number) const { writeNumber(html, number); }
    // The decimal is held as digits in text; going through double gives it the same form as any
    // other number.
    void operator()(const DecimalValue& decimal) const { writeNumber(html, decimal.digits.toDouble()); }
    void operator()(bool logical) const { html << YesNo{logical}; }
    void operator()(const QString& text) const { html << asText(text); }
    void operator()(const QDate& date) const { html << asText(isoDate(date)); }
    void operator()(const QTime& time) const { html << asText(time.toString(Qt::ISODateWithMs)); }
    void operator()(const QDateTime& timestamp) const { html << asText(isoTimestamp(timestamp)); }
    void operator()(const QByteArray& bytes) const { html << "bytes " << bytes.toHex().toStdString(); }
    void operator()(const UndecodedValue& undecoded) const
    {
        // The added words tell these bytes from those of a bytes field, which are written as plain
        // "bytes" above.
        html << "stored bytes " << undecoded.bytes.toHex().toStdString() << " (no value of the field's type)";
    }
};

// A validity check's value, where the check is there.
struct Value {
    const std::optional<FieldValue>& value;
};

Markup& operator<<(Markup& html, Value check)
{
    if (check.value)
        std::visit(ValueVisitor{html}, *check.value);
    return html;
}

struct Reference {
    const LinkedTables& tables;
    const DatabaseModel& model;
    const QString& storedName;
};

Markup& operator<<(Markup& html, Reference reference)
{
    writeTableReference(html, reference.tables, reference.model, reference.storedName);
    return html;
}

// Fields of another table of the model by their names, where the model holds
// it, else by their positions.
struct LinkedFields {
    const LinkedTables& tables;
    const QString& storedTable;
    const std::vector<int>& positions;
};

Markup& operator<<(Markup& html, LinkedFields fields)
{
    // Names need the other table's field list. For a table the model lacks, the positions 1 and 3
    // come out as "positions 1, 3".
    if (const Table* other = fields.tables.find(fields.storedTable))
        return html << Names{fieldNamesAt(*other, fields.positions)};
    return html << "positions " << Positions{fields.positions};
}

// A grid's caption, when it has no markup, and headings; then its rows, then kGridEnd.
void writeGridHead(Markup& html, std::initializer_list<std::string_view> headings)
{
    // The caller must have written "<h4>" and the caption, since this begins by closing that
    // heading. Each row written afterwards needs one cell per heading given here.
    html << "</h4>\n<table>\n<thead><tr>";
    for (const std::string_view heading : headings)
        html << "<th>" << heading << "</th>";
    html << "</tr>\n</thead>\n<tbody>\n";
}

constexpr std::string_view kGridEnd = "</tbody>\n</table>\n";

void writeProperties(Markup& html, const TableProperties& properties)
{
    html << "<dl class=\"properties\">\n<dt>Format level</dt><dd>" << asText(properties.formatLevel)
         << "</dd>\n<dt>Code page</dt><dd>";
    // 0 stands for no stored code page; the page then names the one the table was read with.
    if (properties.codePage)
        html << properties.codePage;
    else
        html << "none stored (read as " << properties.effectiveCodePage << ')';
    html << "</dd>\n<dt>Language driver</dt><dd>" << asText(properties.languageDriver) << "</dd>\n<dt>Records</dt><dd>"
         << properties.recordCount << "</dd>\n<dt>Keyed</dt><dd>" << YesNo{properties.keyed}
         << "</dd>\n<dt>Password protected</dt><dd>" << YesNo{properties.passwordProtected} << "</dd>\n";
    // Without a next value the whole row is left out, rather than shown empty.
    if (properties.nextAutoIncrement)
        html << "<dt>Next autoincrement value</dt><dd>" << *properties.nextAutoIncrement << "</dd>\n";
    html << "<dt>Record size</dt><dd>" << properties.recordSize << " bytes</dd>\n<dt>Block size</dt><dd>"
         << properties.blockSize << " bytes</dd>\n</dl>\n";
}

void writeFiles(Markup& html, const Table& table)
{
    // Finds the state of an index file by its name among the table's indexes; the first match ends
    // the search. A file that belongs to no listed index gets "cannot tell".
    const auto writeInStep = [&](const QString& file) {
        for (const IndexFile& index : table.indexFiles) {
            if (index.fileName == file)
                return void(html << InStep{index.inStep});
        }
        html << "cannot tell";
    };
    const CompanionFiles& files = table.companions;
    html << "<h4>Files";
    writeGridHead(html, {"Role", "File", "In step"});
    html << "<tr><td>table</td><td>" << asText(table.name) << "</td><td></td></tr>\n";
    // An empty name means that the table has no such file, and then the row is left out. The same
    // holds for the validity and blob files below.
    if (!files.primaryIndex.isEmpty()) {
        html << "<tr><td>primary index</td><td>" << asText(files.primaryIndex) << "</td><td>";
        writeInStep(files.primaryIndex);
        html << "</td></tr>\n";
    }
    const ValidityChecks& validity = table.validity;
    if (!validity.fileName.isEmpty()) {
        // The validity file has no flag of its own, so the answer comes from its status: out of
        // date gives "no", damaged "cannot tell", and every other status "yes".
        html << "<tr><td>validity checks</td><td>" << asText(validity.fileName) << "</td><td>"
             << (validity.status == ValidityStatus::OutOfDate     ? "no"
                     : validity.status == ValidityStatus::Damaged ? "cannot tell"
                                                                  : "yes")
             << "</td></tr>\n";
    }
    if (!files.blob.isEmpty())
        html << "<tr><td>memos and blobs</td><td>" << asText(files.blob) << "</td><td></td></tr>\n";
    for (const QString& secondary : files.secondaryIndexes) {
        html << "<tr><td>secondary index</td><td>" << asText(secondary) << "</td><td>";
        writeInStep(secondary);
        html << "</td></tr>\n";
    }
    html << kGridEnd;
}

void writeLookup(Markup& html, const LinkedTables& tables, const DatabaseModel& model, const TableLookup& lookup)
{
    html << Reference{tables, model, lookup.table};
    if (lookup.fillAllFields)
        html << ", fills all fields";
    if (lookup.help)
        html << ", with help";
}

void writeFields(Markup& html, const LinkedTables& tables, const DatabaseModel& model, const Table& table)
{
    html << "<h4>Fields";
    writeGridHead(html,
                  {"#", "Name", "Type", "Size", "Required", "Minimum", "Maximum", "Default", "Picture", "Lookup"});
    // Checks are matched to fields by position, which is sound only with one entry per field. With
    // any other count no checks are shown.
    const bool checked = table.validity.fields.size() == table.fields.size();
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const TFieldDef& field = table.fields[i];
        // physicalFields runs parallel to fields: the same index must mean the same field in both.
        html << "<tr><td>" << field.FieldNo << "</td><td>" << asText(field.Name) << "</td><td>"
             << asText(paradoxTypeLetter(table.physicalFields[i].type)) << " ("
             << asText(fieldTypeIdentifier(field.DataType)) << ")</td><td>" << field.Size << "</td><td>"
             << YesNo{field.Required} << "</td><td>";
        if (checked) {
            const FieldChecks& checks = table.validity.fields[i];
            html << Value{checks.minimum} << "</td><td>" << Value{checks.maximum} << "</td><td>"
                 << Value{checks.defaultValue} << "</td><td>";
            if (checks.picture)
                html << asText(*checks.picture);
            html << "</td><td>";
            if (checks.lookup)
                writeLookup(html, tables, model, *checks.lookup);
        } else {
            // Closes the Minimum cell, adds empty ones for Maximum, Default and Picture, and opens
            // Lookup, so that the row keeps its ten cells and ends in the same closing tags as a
            // checked one.
            html << "</td><td></td><td></td><td></td><td>";
        }
        html << "</td></tr>\n";
    }
    html << kGridEnd;
}

void writeIndexes(Markup& html, const Table& table)
{
    if (table.indexes.empty()) {
        html << "<h4>Indexes</h4>\n<p>None.</p>\n";
        return;
    }
    html << "<h4>Indexes";
    writeGridHead(html, {"Name", "Fields", "Options", "File", "In step"});
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TIndexDef& index = table.indexes[i];
        // indexFiles runs parallel to indexes, so there must be an entry for each index.
        const IndexFile& file = table.indexFiles[i];
        html << "<tr><td>" << asText(indexListName(index)) << "</td><td>" << Names{SplitIndexFields(index.Fields)}
             << "</td><td>";
        // Empty until an option has been written, so that no comma leads the list whichever option
        // comes first. The options appear in the order of the enumeration.
        const char* separator = "";
        for (int value = 0; value < kIndexOptionCount; ++value) {
            if (index.Options.contains(TIndexOption(value))) {
                html << separator << asText(indexOptionIdentifier(TIndexOption(value)));
                separator = ", ";
            }
        }
        html << "</td><td>" << asText(file.fileName) << "</td><td>" << InStep{file.inStep} << "</td></tr>\n";
    }
    html << kGridEnd;
}

void writeIntegrity(Markup& html, const LinkedTables& tables, const DatabaseModel& model, const Table& table)
{
    const ValidityChecks& validity = table.validity;
    if (!validity.masters.empty()) {
        html << "<h4>Referential integrity: masters of this table";
        writeGridHead(html, {"Rule", "Fields", "Master", "Master fields", "Index", "On update", "On delete"});
        for (const MasterLink& link : validity.masters) {
            // The detail fields are this table's own and can be named directly, while the master's
            // need a lookup in the model. The delete rule is the same for every link, so that
            // column is constant.
            html << "<tr><td>" << asText(link.name) << "</td><td>" << Names{fieldNamesAt(table, link.detailFields)}
                 << "</td><td>" << Reference{tables, model, link.masterTable} << "</td><td>"
                 << LinkedFields{tables, link.masterTable, link.masterFields} << "</td><td>" << asText(link.index)
                 << "</td><td>" << asText(updateRuleName(link.update)) << "</td><td>"
                 << asText(updateRuleName(UpdateRule::Prohibit)) << "</td></tr>\n";
        }
        html << kGridEnd;
    }
    if (!validity.details.empty()) {
        // The heading is left open for writeGridHead to close. The caption is written here and not
        // passed along because it holds field names, which have to go through asText.
        html << "<h4>Referential integrity: details of this table (key: "
             << Names{fieldNamesAt(table, validity.masterKey)} << ')';
        writeGridHead(html, {"Rule", "Detail", "Detail fields", "Index"});
        for (const DetailLink& link : validity.details) {
            html << "<tr><td>" << asText(link.name) << "</td><td>" << Reference{tables, model, link.detailTable}
                 << "</td><td>" << LinkedFields{tables, link.detailTable, link.detailFields} << "</td><td>"
                 << asText(link.index) << "</td></tr>\n";
        }
        html << kGridEnd;
    }
}

void writeValidity(Markup& html, const ValidityChecks& validity)
{
    html << "<p class=\"validity\">Validity checks: " << asText(kValidityStatusNames.text(validity.status));
    if (!validity.problem.isEmpty())
        html << " (" << asText(validity.problem) << ')';
    html << "</p>\n";
}

void writeNotes(Markup& html, const QStringList& notes)
{
    if (notes.isEmpty())
        return;
    html << "<h4>Notes</h4>\n<ul>\n";
    for (const QString& note : notes)
        html << "<li>" << asText(note) << "</li>\n";
    html << "</ul>\n";
}

} // namespace

void writeTableAnchor(Markup& html, std::size_t position)
{
    // The position counts from 0, as in model.tables: the first table is "table-0". Ids made from
    // positions stay distinct whatever the names contain.
    html << "table-" << position;
}

void writeTableLink(Markup& html, const DatabaseModel& model, std::size_t position)
{
    html << "<a href=\"#";
    writeTableAnchor(html, position);
    html << "\">" << asText(model.tables[position].name) << "</a>";
}

void writeTableReference(Markup& html, const LinkedTables& tables, const DatabaseModel& model,
                         const QString& storedName)
{
    const Table* table = tables.find(storedName);
    if (!table) {
        html << asText(storedName);
        return;
    }
    html << "<a href=\"#";
    // The position is the distance from the start of the vector, which has meaning only if find
    // returned a pointer into this very model.
    writeTableAnchor(html, std::size_t(table - model.tables.data()));
    // The link shows the name as the referring table stored it, which may be written differently
    // from the name in the section's heading.
    html << "\">" << asText(storedName) << "</a>";
}

void writeTableSection(Markup& html, const LinkedTables& tables, const DatabaseModel& model, std::size_t position)
{
    // The position is not checked here; it must be below model.tables.size().
    const Table& table = model.tables[position];
    html << "<section class=\"table\" id=\"";
    writeTableAnchor(html, position);
    html << "\" data-table=\"" << asText(lowerAscii(table.name)) << "\">\n<h3>" << asText(table.name) << "</h3>\n";
    writeProperties(html, table.properties);
    writeFiles(html, table);
    writeFields(html, tables, model, table);
    writeIndexes(html, table);
    writeIntegrity(html, tables, model, table);
    writeValidity(html, table.validity);
    writeNotes(html, notesOf(table.leftOut));
    html << "</section>\n";
}
