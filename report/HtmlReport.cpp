/*
 * Builds a database's data dictionary as one HTML page in two stages. The constructor of HtmlPage
 * lays out the diagrams in other processes and meanwhile fills opening_ and fieldNames_ in this
 * one; a drawing or check that fails raises there, before this page has sent anything to the
 * output. HtmlPage::write then sends the opening, the drawings, the table sections, the field
 * names and the notes in page order. Small pieces gather in a Markup buffer while drawings and
 * table sections go past it, so the buffer has to be flushed before each of those. HtmlReport ties
 * the stages to begin and finish, which must be called in that order.
 */
#include "HtmlReport.h"

#include "DotDiagram.h"
#include "FieldNameUses.h"
#include "GraphvizLayout.h"
#include "HtmlTableSection.h"
#include "MarkupText.h"
#include "ReportOutput.h"

#include "catalogue/NameRules.h"
#include "engine/ParallelWork.h"

#include <QCryptographicHash>

namespace {

// Stands inside the page, whose policy allows inline styles and no style sheet from elsewhere.
// content-visibility lets a browser put off the layout of table sections out of view, and
// contain-intrinsic-size gives them a height until then, which matters with thousands of tables.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; margin: 1em 2em; color: #111; background: #fff; }
h1 { font-size: 1.6em; } h2 { border-bottom: 2px solid #4a6f94; margin-top: 2em; } h3 { background: #d8e4f0; padding: .2em .4em; }
h4 { margin: 1em 0 .3em; }
table { border-collapse: collapse; margin-bottom: .5em; }
th, td { border: 1px solid #bbb; padding: .15em .5em; text-align: left; vertical-align: top; white-space: pre-wrap; }
th { background: #eef2f6; }
dl.properties { display: grid; grid-template-columns: max-content auto; gap: .1em 1em; }
dl.properties dt { font-weight: bold; } dl.properties dd { margin: 0; white-space: pre-wrap; }
section.table { content-visibility: auto; contain-intrinsic-size: auto 40em; }
figure.group { margin: 1em 0; overflow: auto; max-height: 90vh; border: 1px solid #ddd; }
figure.group figcaption { font-weight: bold; padding: .2em .4em; background: #eef2f6; }
ol.contents { columns: 16em; } ol.contents li { overflow-wrap: anywhere; }
ol.contents, p.unlinked { max-height: 40vh; overflow: auto; border: 1px solid #ddd; padding-top: .3em; padding-bottom: .3em; }
.differs { color: #a00; font-weight: bold; }
)";

// Hides the tables whose names do not hold the text typed; without it every
// table shows.
const char* const kFilterScript = R"(
(function () {
  var filter = document.getElementById("filter");
  filter.hidden = false;
  filter.addEventListener("input", function () {
    var text = filter.value.toLowerCase();
    document.querySelectorAll("[data-table]").forEach(function (element) {
      element.hidden = text !== "" && element.getAttribute("data-table").indexOf(text) < 0;
    });
  });
})();
)";

// The value by which the page's policy admits its script: SHA-256, in base64, of exactly the text
// that HtmlPage::write puts between the script tags. A single line break added there and not here
// would make the browser refuse the script, and the filter box would stay hidden.
std::string scriptHash()
{
    return QCryptographicHash::hash(QByteArray(kFilterScript), QCryptographicHash::Sha256).toBase64().toStdString();
}

void writeHead(Markup& html, const DatabaseModel& model)
{
    // The policy starts from nothing and admits inline styles, images held in data: URLs and the
    // one script with this hash. A second script or an outside image would need its own entry
    // here.
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; img-src data:; script-src 'sha256-"
         << scriptHash() << "'\">\n<meta name=\"generator\" content=\"tessarune-dump\">\n<title>" << asText(model.name)
         << ": data dictionary</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
}

void writeIntroduction(Markup& html, const DatabaseModel& model)
{
    html << "<h1>" << asText(model.name) << "</h1>\n<p>Folder " << asText(model.folder) << ", " << model.tables.size()
         << " tables.</p>\n";
}

void writeContents(Markup& html, const DatabaseModel& model)
{
    // The filter box starts hidden and the script shows it, so a reader without scripts sees no
    // box that does nothing.
    html << "<nav id=\"contents\">\n<h2>Tables</h2>\n"
            "<input id=\"filter\" type=\"search\" placeholder=\"Show tables whose names hold\" "
            "aria-label=\"Filter the tables by name\" hidden>\n<ol class=\"contents\">\n";
    for (std::size_t i = 0; i < model.tables.size(); ++i) {
        // The script lower-cases what is typed but takes this attribute as it stands, so the name
        // must be stored in lower case: "Ord" becomes "ord", which is found in "orders" but not in
        // "ORDERS".
        html << "<li data-table=\"" << asText(lowerAscii(model.tables[i].name)) << "\">";
        writeTableLink(html, model, i);
        html << "</li>\n";
    }
    html << "</ol>\n</nav>\n";
}

void writeTableLinks(Markup& html, const DatabaseModel& model, const std::vector<std::size_t>& positions)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i)
            html << ", ";
        writeTableLink(html, model, positions[i]);
    }
}

// The diagram's section up to its drawings.
void writeDiagramOpening(Markup& html, const TableDiagram& diagram)
{
    html << "<section id=\"diagram\">\n<h2>Diagram</h2>\n";
    if (diagram.groups.empty()) {
        html << "<p>No table is linked to another by referential integrity or a lookup.</p>\n";
        // The section stays open here too: writeDiagramClosing lists the unlinked tables and ends
        // it in both cases.
        return;
    }
    html << "<p>Solid arrows: referential integrity, from the detail to the master, with the "
            "rule's name, its update rule and its fields. Dashed arrows: lookups, from the "
            "field's table to the lookup table. Each group of linked tables is drawn on its "
            "own, the largest first; a box links to its table. A group of more than "
         << kPartTables
         << " tables is drawn in parts: each arrow in the part of the table it starts from, and the "
            "table it reaches drawn there again when it belongs to another part. In a group of more than "
         << kLabelledLinks << " links the arrows carry their labels as tooltips.</p>\n";
}

// The Graphviz source of each drawing: each part of each group, in order.
std::vector<QByteArray> drawingSources(const TableDiagram& diagram)
{
    // HtmlPage::write walks groups and parts in this same order with one iterator over the
    // drawings, so the two loops must change together. With groups of 1 and 3 parts there are 4
    // sources, and part 2 of group 1, counted from 0, is at position 3.
    std::vector<QByteArray> sources;
    for (std::size_t group = 0; group < diagram.groups.size(); ++group) {
        for (std::size_t part = 0; part < diagram.groups[group].parts.size(); ++part)
            sources.push_back(dotSource(diagram, group, part).toUtf8());
    }
    return sources;
}

// A drawing's figure up to its SVG.
void writeFigureStart(Markup& html, const DiagramGroup& group, std::size_t number, std::size_t p)
{
    // Ids count from 0 and captions from 1: part 1 of group 0 gets the id "group-0-part-1" and the
    // caption "Group 1, part 2 of ...". A group in one piece has no part in its id.
    html << "<figure class=\"group\" id=\"group-" << number;
    if (group.parts.size() > 1)
        html << "-part-" << p;
    html << "\">\n<figcaption>Group " << number + 1;
    if (group.parts.size() > 1) {
        // part.tables holds the part's own tables and those repeated from other parts, so the
        // difference is the number repeated: 43 tables with 40 of its own make 3.
        const DiagramPart& part = group.parts[p];
        html << ", part " << p + 1 << " of " << group.parts.size() << ": " << part.ownTables << " of its "
             << group.tables.size() << " tables and " << part.links.size() << " of its " << group.links.size()
             << " links; tables of other parts drawn again: " << part.tables.size() - part.ownTables;
    } else {
        html << ": " << group.tables.size() << " tables, " << group.links.size() << " links";
    }
    html << "</figcaption>\n";
}

// The diagram's section after its drawings.
void writeDiagramClosing(Markup& html, const DatabaseModel& model, const TableDiagram& diagram)
{
    // Must run even when no table is unlinked, since it ends the section that writeDiagramOpening
    // began.
    if (!diagram.unlinkedTables.empty()) {
        html << "<h3>Tables without links (" << diagram.unlinkedTables.size() << ")</h3>\n<p class=\"unlinked\">";
        writeTableLinks(html, model, diagram.unlinkedTables);
        html << "</p>\n";
    }
    html << "</section>\n";
}

void writeOut(const Markup& html, ReportOutput& out)
{
    // Passes a view of the buffer, not a copy, so the bytes must stay in place until write
    // returns.
    out.write(QByteArrayView(html.bytes().data(), qsizetype(html.bytes().size())));
}

// Hands what the buffer holds to the output once it holds enough for a
// write of its own, keeping the buffer's room.
void flush(Markup& html, ReportOutput& out, std::size_t atLeast = 0)
{
    // With the default of 0 this is never true, and the buffer is handed over whatever its size.
    if (html.bytes().size() < atLeast)
        return;
    writeOut(html, out);
    html.clear();
}

// 65,536 bytes: writeFieldNames hands its rows over in pieces of at least this size, not with a
// write for each name.
constexpr std::size_t kFlushBytes = 1 << 16;

// The sections are made on all cores, a batch of tables at a time, and
// written in the tables' order.
void writeTables(Markup& html, ReportOutput& out, const DatabaseModel& model)
{
    html << "<section id=\"tables\">\n<h2>Tables in detail</h2>\n";
    // The sections below go to the output from buffers of their own. Without this flush the
    // heading, and the end of the diagram section still waiting in html, would come after them.
    flush(html, out);
    const LinkedTables linkedTables(model);
    // Bounds how many finished sections are held in memory at once: 2500 tables are made in
    // batches of 1024, 1024 and 452.
    constexpr std::size_t kBatch = 1024;
    std::vector<Markup> sections(std::min(kBatch, model.tables.size()));
    for (std::size_t first = 0; first < model.tables.size(); first += kBatch) {
        const std::size_t count = std::min(kBatch, model.tables.size() - first);
        // Each call writes only to the buffer of its own i, so the cores share no output; first +
        // i is the table's position in the whole model.
        forEachOnAllCores(count,
                          [&](std::size_t i) { writeTableSection(sections[i], linkedTables, model, first + i); });
        // In order of position, whichever section was finished first. The flush also empties the
        // buffer, which the next batch reuses; otherwise the earlier section would be written
        // again.
        for (std::size_t i = 0; i < count; ++i)
            flush(sections[i], out);
    }
    html << "</section>\n";
}

void writeFieldNames(Markup& html, ReportOutput& out, const DatabaseModel& model, const std::vector<FieldNameUse>& uses)
{
    html << "<section id=\"field-names\">\n<h2>Field names across tables</h2>\n"
            "<p>Each field name with the tables that use it, by definition; a name defined differently in "
            "different tables is marked.</p>\n<table>\n<thead><tr><th>Field name</th><th>Definition</th>"
            "<th>Tables</th></tr></thead>\n<tbody>\n";
    for (const FieldNameUse& use : uses) {
        for (std::size_t d = 0; d < use.definitions.size(); ++d) {
            const FieldDefinitionUse& definition = use.definitions[d];
            html << "<tr>";
            // The name's cell spans the rows of all its definitions, so only the first row writes
            // it: with 3 definitions it has rowspan 3, and the other two rows hold two cells each.
            if (d == 0) {
                html << "<td rowspan=\"" << use.definitions.size() << "\">" << asText(use.name)
                     << (use.definitions.size() > 1 ? " <span class=\"differs\">defined differently</span>" : "")
                     << "</td>";
            }
            html << "<td>" << asText(definition.definition) << "</td><td>";
            writeTableLinks(html, model, definition.tables);
            html << "</td></tr>\n";
        }
        // Rows short of the limit stay in the buffer, and the last of them leave with the final
        // flush in HtmlPage::write.
        flush(html, out, kFlushBytes);
    }
    html << "</tbody>\n</table>\n</section>\n";
}

void writeFindings(Markup& html, const std::vector<Finding>& findings)
{
    if (findings.empty())
        return;
    html << "<section id=\"findings\">\n<h2>Findings of the check (" << findings.size()
         << ")</h2>\n<table>\n<thead><tr><th>Table or file</th><th>Rule</th><th>Detail</th></tr></thead>\n<tbody>\n";
    for (const Finding& finding : findings) {
        html << "<tr><td>" << asText(finding.subject) << "</td><td>" << asText(finding.rule) << "</td><td>"
             << asText(finding.detail) << "</td></tr>\n";
    }
    html << "</tbody>\n</table>\n</section>\n";
}

void writeNotes(Markup& html, const DatabaseModel& model)
{
    // The same two lists that exportNotes begins with; problems of single tables are not added
    // here.
    const QStringList notes = notesOf(model.leftOut) + model.savedNotes;
    if (notes.isEmpty())
        return;
    html << "<section id=\"notes\">\n<h2>Files left out</h2>\n<ul>\n";
    for (const QString& note : notes)
        html << "<li>" << asText(note) << "</li>\n";
    html << "</ul>\n</section>\n";
}

} // namespace

HtmlPage::HtmlPage(const DatabaseModel& model, const std::function<std::vector<Finding>()>& check)
    : model_(model), diagram_(tableDiagram(model))
{
    // The callback runs in this process once the drawing processes have started, so the check and
    // the drawings overlap. diagram_ must be complete before the call, as the sources are made
    // from it. The calls append to one buffer and therefore stand in page order. If the check
    // raises, svgDrawings stops its processes and the exception leaves this constructor.
    drawings_ = svgDrawings(drawingSources(diagram_), [&] {
        writeHead(opening_, model);
        writeIntroduction(opening_, model);
        writeContents(opening_, model);
        writeFindings(opening_, check());
        writeDiagramOpening(opening_, diagram_);
        fieldNames_ = fieldNameUses(model);
    });
}

void HtmlPage::write(ReportOutput& out) const
{
    // Written without clearing, unlike flush: opening_ belongs to the page, which this method
    // leaves unchanged.
    writeOut(opening_, out);
    Markup html;
    auto drawing = drawings_.begin();
    for (std::size_t group = 0; group < diagram_.groups.size(); ++group) {
        for (std::size_t part = 0; part < diagram_.groups[group].parts.size(); ++part, ++drawing) {
            writeFigureStart(html, diagram_.groups[group], group, part);
            // The drawing goes straight to the output, so the figure's start must leave the buffer
            // first. The closing tag waits for the next flush.
            flush(html, out);
            out.write(*drawing);
            html << "</figure>\n";
        }
    }
    writeDiagramClosing(html, model_, diagram_);
    writeTables(html, out, model_);
    writeFieldNames(html, out, model_, fieldNames_);
    writeNotes(html, model_);
    // A browser runs the script where it stands, so it comes after the contents: placed earlier,
    // it would find no filter box.
    html << "<script>" << kFilterScript << "</script>\n</body>\n</html>\n";
    flush(html, out);
}

HtmlReport::HtmlReport(bool wholeFolder, ReportOutput& out) : out_(out), wholeFolder_(wholeFolder)
{
}

void HtmlReport::begin(const DatabaseModel& model)
{
    // Does all the work that can be done before writing, the check included, which the page calls
    // while its diagrams are drawn.
    page_.emplace(model, [&] { return checkDatabase(model, wholeFolder_); });
}

void HtmlReport::finish()
{
    // Needs begin first, since page_ holds no page until then.
    page_->write(out_);
}
