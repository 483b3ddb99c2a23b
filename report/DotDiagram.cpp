#include "DotDiagram.h"

#include "MarkupText.h"
#include "ReportOutput.h"

#include <QStringBuilder>

#include <algorithm>

namespace {

constexpr std::size_t kQuickLayoutTables = 40;
// Beyond this many links in one group, labels on the arrows would take most
// of the drawing's room and most of dot's time (each label is a node of its
// own in the layout): the arrows carry their labels as tooltips instead.
constexpr std::size_t kLabelledLinks = 500;

QString joinedMarkup(const QStringList& names)
{
    QStringList texts;
    texts.reserve(names.size());
    for (const QString& name : names)
        texts << markupText(name);
    return texts.join(QLatin1String(", "));
}

// Graphviz copies a tooltip into the SVG with its character references as
// they are and reads backslashes as escapes; the markup text has no quote.
QString tooltipText(const QString& name)
{
    return markupText(name).replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

QString tableBox(const DiagramTable& table, const QString& id)
{
    QString rows = QLatin1String("<TR><TD BGCOLOR=\"") % QLatin1String(table.modelTable ? "#d8e4f0" : "#eeeeee")
        % QLatin1String("\"><B>") % markupText(table.name) % QLatin1String("</B></TD></TR>");
    for (const QString& field : table.keyFields)
        rows += QLatin1String("<TR><TD ALIGN=\"LEFT\">") % markupText(field) % QLatin1String("</TD></TR>");
    if (!table.modelTable)
        rows += QLatin1String("<TR><TD><I>not among the tables read</I></TD></TR>");
    QString statement = QLatin1String("  \"") % id % QLatin1String("\" [id=\"") % id % QLatin1Char('"');
    if (table.modelTable)
        statement += QStringLiteral(", URL=\"#table-%1\", tooltip=\"%2\"").arg(*table.modelTable).arg(tooltipText(table.name));
    else
        statement += QLatin1String(", style=dashed");
    return statement
        % QLatin1String(", label=<<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\"")
        % QLatin1String(table.modelTable ? "" : " STYLE=\"DASHED\"") % QLatin1Char('>') % rows
        % QLatin1String("</TABLE>>];\n");
}

// Text for a tooltip: as tooltipText makes it.
QString joinedTooltip(const QStringList& names)
{
    QStringList texts;
    texts.reserve(names.size());
    for (const QString& name : names)
        texts << tooltipText(name);
    return texts.join(QLatin1String(", "));
}

QString linkLabel(const DiagramLink& link)
{
    QString label = markupText(link.name);
    if (link.kind == DiagramLink::Kind::Integrity && !link.rule.isEmpty())
        label += QLatin1String(" (") % link.rule % QLatin1Char(')');
    if (link.kind == DiagramLink::Kind::Lookup)
        label = QLatin1String("lookup ") % label;
    else
        label += QLatin1String("<BR/>") % joinedMarkup(link.fromFields);
    if (!link.toFields.isEmpty())
        label += QString::fromUtf8(" \u2192 ") % joinedMarkup(link.toFields);
    return label;
}

// The same words as linkLabel, on one line.
QString linkTooltip(const DiagramLink& link)
{
    QString text = tooltipText(link.name);
    if (link.kind == DiagramLink::Kind::Integrity && !link.rule.isEmpty())
        text += QLatin1String(" (") % link.rule % QLatin1Char(')');
    if (link.kind == DiagramLink::Kind::Lookup)
        text = QLatin1String("lookup ") % text;
    else
        text += QLatin1String(": ") % joinedTooltip(link.fromFields);
    if (!link.toFields.isEmpty())
        text += QString::fromUtf8(" \u2192 ") % joinedTooltip(link.toFields);
    return text;
}

bool labelled(const DiagramGroup& group)
{
    return group.links.size() <= kLabelledLinks;
}

void appendGroup(const DiagramGroup& group, std::size_t number, QString& dot)
{
    const QString prefix = QStringLiteral("g%1-").arg(number);
    const auto tableId = [&](std::size_t table) -> QString { return prefix % QLatin1Char('t') % QString::number(table); };
    for (std::size_t i = 0; i < group.tables.size(); ++i)
        dot += tableBox(group.tables[i], tableId(i));
    for (std::size_t i = 0; i < group.links.size(); ++i) {
        const DiagramLink& link = group.links[i];
        const bool lookup = link.kind == DiagramLink::Kind::Lookup;
        dot += QLatin1String("  \"") % tableId(link.from) % QLatin1String("\" -> \"") % tableId(link.to)
            % QLatin1String("\" [id=\"") % prefix % QLatin1Char('l') % QString::number(i)
            % QLatin1String("\", class=\"") % QLatin1String(lookup ? "lookup" : "integrity")
            % QLatin1String("\", style=") % QLatin1String(lookup ? "dashed" : "solid")
            % (labelled(group) ? QLatin1String(", label=<") % linkLabel(link) % QLatin1String(">];\n")
                               : QLatin1String(", tooltip=\"") % linkTooltip(link) % QLatin1String("\"];\n"));
    }
}

} // namespace

QString dotSource(const TableDiagram& diagram, std::size_t first, std::size_t count)
{
    QString dot = QStringLiteral(
        "digraph tables {\n"
        "  graph [rankdir=LR, fontname=\"DejaVu Sans\", id=\"diagram-%1\"];\n"
        "  node [shape=plain, fontname=\"DejaVu Sans\", fontsize=10];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=8, arrowsize=0.7];\n")
                      .arg(first);
    const std::size_t last = std::min(first + count, diagram.groups.size());
    std::size_t tables = 0;
    for (std::size_t i = first; i < last; ++i)
        tables += diagram.groups[i].tables.size();
    // dot's crossing minimisation and network simplex grow much faster than
    // the graph: a group of hundreds of tables would take seconds to tens of
    // seconds. Bounding their iterations costs a few more crossings.
    if (tables > kQuickLayoutTables)
        dot += QLatin1String("  graph [mclimit=0.01, nslimit=1, nslimit1=1];\n");
    // The ranking of newrank leaves out a step of the older one that takes
    // time growing with the square of the links.
    if (std::any_of(diagram.groups.begin() + qsizetype(first), diagram.groups.begin() + qsizetype(last),
                    [](const DiagramGroup& group) { return !labelled(group); }))
        dot += QLatin1String("  graph [newrank=true];\n");
    for (std::size_t i = first; i < last; ++i)
        appendGroup(diagram.groups[i], i, dot);
    dot += QLatin1String("}\n");
    return dot;
}

void writeDotReport(const DatabaseModel& model, ReportOutput& out)
{
    const TableDiagram diagram = tableDiagram(model);
    out.write(dotSource(diagram, 0, diagram.groups.size()));
}
