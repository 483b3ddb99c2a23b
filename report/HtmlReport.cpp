#include "HtmlReport.h"

#include "DotDiagram.h"
#include "FieldNameUses.h"
#include "GraphvizLayout.h"
#include "HtmlTableSection.h"
#include "MarkupText.h"
#include "ReportOutput.h"

#include "catalogue/NameRules.h"

#include <QCryptographicHash>
#include <QStringBuilder>

namespace {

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

QString scriptHash()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(kFilterScript), QCryptographicHash::Sha256).toBase64());
}

QString head(const DatabaseModel& model)
{
    return QLatin1String("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                         "style-src 'unsafe-inline'; img-src data:; script-src 'sha256-")
        % scriptHash() % QLatin1String("'\">\n<meta name=\"generator\" content=\"tessarune-dump\">\n<title>")
        % markupText(model.name) % QLatin1String(": data dictionary</title>\n<style>") % QLatin1String(kStyle)
        % QLatin1String("</style>\n</head>\n<body>\n");
}

QString introduction(const DatabaseModel& model)
{
    return QLatin1String("<h1>") % markupText(model.name) % QLatin1String("</h1>\n<p>Folder ")
        % markupText(model.folder) % QStringLiteral(", %1 tables.</p>\n").arg(model.tables.size());
}

QString contents(const DatabaseModel& model)
{
    QString html = QStringLiteral("<nav id=\"contents\">\n<h2>Tables</h2>\n"
                                  "<input id=\"filter\" type=\"search\" placeholder=\"Show tables whose names hold\" "
                                  "aria-label=\"Filter the tables by name\" hidden>\n<ol class=\"contents\">\n");
    for (std::size_t i = 0; i < model.tables.size(); ++i) {
        const QString& name = model.tables[i].name;
        html += QLatin1String("<li data-table=\"") % markupText(lowerAscii(name)) % QLatin1String("\"><a href=\"#")
            % tableAnchor(i) % QLatin1String("\">") % markupText(name) % QLatin1String("</a></li>\n");
    }
    return html + QLatin1String("</ol>\n</nav>\n");
}

QString diagramSection(const DatabaseModel& model)
{
    const TableDiagram diagram = tableDiagram(model);
    QString html = QStringLiteral("<section id=\"diagram\">\n<h2>Diagram</h2>\n");
    if (diagram.groups.empty()) {
        html += QLatin1String("<p>No table is linked to another by referential integrity or a lookup.</p>\n");
    } else {
        html += QLatin1String("<p>Solid arrows: referential integrity, from the detail to the master, with the "
                              "rule's name, its update rule and its fields. Dashed arrows: lookups, from the "
                              "field's table to the lookup table. Each group of linked tables is drawn on its "
                              "own, the largest first; a box links to its table.</p>\n");
        GraphvizLayout layout;
        for (std::size_t i = 0; i < diagram.groups.size(); ++i) {
            const DiagramGroup& group = diagram.groups[i];
            html += QStringLiteral("<figure class=\"group\" id=\"group-%1\">\n<figcaption>Group %2: %3 tables, "
                                   "%4 links</figcaption>\n")
                        .arg(i)
                        .arg(i + 1)
                        .arg(group.tables.size())
                        .arg(group.links.size())
                % QString::fromUtf8(layout.svg(dotSource(diagram, i, 1))) % QLatin1String("</figure>\n");
        }
    }
    if (!diagram.unlinkedTables.empty()) {
        html += QStringLiteral("<h3>Tables without links (%1)</h3>\n<p class=\"unlinked\">")
                    .arg(diagram.unlinkedTables.size());
        QStringList links;
        for (const std::size_t position : diagram.unlinkedTables) {
            links << QLatin1String("<a href=\"#") % tableAnchor(position) % QLatin1String("\">")
                    % markupText(model.tables[position].name) % QLatin1String("</a>");
        }
        html += links.join(QLatin1String(", ")) % QLatin1String("</p>\n");
    }
    return html + QLatin1String("</section>\n");
}

QString fieldNamesSection(const DatabaseModel& model)
{
    QString html = QStringLiteral(
        "<section id=\"field-names\">\n<h2>Field names across tables</h2>\n"
        "<p>Each field name with the tables that use it, by definition; a name defined differently in "
        "different tables is marked.</p>\n<table>\n<thead><tr><th>Field name</th><th>Definition</th>"
        "<th>Tables</th></tr></thead>\n<tbody>\n");
    for (const FieldNameUse& use : fieldNameUses(model)) {
        const bool differs = use.definitions.size() > 1;
        for (std::size_t d = 0; d < use.definitions.size(); ++d) {
            const FieldDefinitionUse& definition = use.definitions[d];
            html += QLatin1String("<tr>");
            if (d == 0) {
                html += QStringLiteral("<td rowspan=\"%1\">").arg(use.definitions.size()) % markupText(use.name)
                    % (differs ? QLatin1String(" <span class=\"differs\">defined differently</span>")
                               : QLatin1String(""))
                    % QLatin1String("</td>");
            }
            QStringList tables;
            for (const std::size_t position : definition.tables) {
                tables << QLatin1String("<a href=\"#") % tableAnchor(position) % QLatin1String("\">")
                        % markupText(model.tables[position].name) % QLatin1String("</a>");
            }
            html += QLatin1String("<td>") % markupText(definition.definition) % QLatin1String("</td><td>")
                % tables.join(QLatin1String(", ")) % QLatin1String("</td></tr>\n");
        }
    }
    return html + QLatin1String("</tbody>\n</table>\n</section>\n");
}

QString findingsSection(const std::vector<Finding>& findings)
{
    if (findings.empty())
        return {};
    QString html = QStringLiteral("<section id=\"findings\">\n<h2>Findings of the check (%1)</h2>\n<table>\n"
                                  "<thead><tr><th>Table or file</th><th>Rule</th><th>Detail</th></tr></thead>\n"
                                  "<tbody>\n")
                       .arg(findings.size());
    for (const Finding& finding : findings) {
        html += QLatin1String("<tr><td>") % markupText(finding.subject) % QLatin1String("</td><td>")
            % markupText(finding.rule) % QLatin1String("</td><td>") % markupText(finding.detail)
            % QLatin1String("</td></tr>\n");
    }
    return html + QLatin1String("</tbody>\n</table>\n</section>\n");
}

QString notesSection(const DatabaseModel& model)
{
    const QStringList notes = notesOf(model.leftOut) + model.savedNotes;
    if (notes.isEmpty())
        return {};
    QString html = QStringLiteral("<section id=\"notes\">\n<h2>Files left out</h2>\n<ul>\n");
    for (const QString& note : notes)
        html += QLatin1String("<li>") % markupText(note) % QLatin1String("</li>\n");
    return html + QLatin1String("</ul>\n</section>\n");
}

} // namespace

HtmlReport::HtmlReport(bool wholeFolder, ReportOutput& out) : out_(out), wholeFolder_(wholeFolder) {}

void HtmlReport::begin(const DatabaseModel& model)
{
    model_ = &model;
    const QString diagram = diagramSection(model);
    out_.write(head(model));
    out_.write(introduction(model));
    out_.write(contents(model));
    out_.write(findingsSection(checkDatabase(model, wholeFolder_)));
    out_.write(diagram);
    out_.write(QStringLiteral("<section id=\"tables\">\n<h2>Tables in detail</h2>\n"));
    linkedTables_.emplace(model);
}

void HtmlReport::table(const Table&)
{
    out_.write(tableSection(*linkedTables_, *model_, position_++));
}

void HtmlReport::finish()
{
    out_.write(QStringLiteral("</section>\n"));
    out_.write(fieldNamesSection(*model_));
    out_.write(notesSection(*model_));
    out_.write(QString(QLatin1String("<script>") % QLatin1String(kFilterScript)
                       % QLatin1String("</script>\n</body>\n</html>\n")));
}
