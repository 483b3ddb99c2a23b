#include "DotDiagram.h"

#include "MarkupText.h"
#include "ReportOutput.h"

#include <QStringBuilder>
#include <algorithm>
#include <optional>

namespace {

constexpr std::size_t kQuickLayoutTables = 40;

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

// A box; homePart names the part a table drawn again belongs to.
QString tableBox(const DiagramTable& table, const QString& id, std::optional<std::size_t> homePart)
{
    QString rows = QLatin1String("<TR><TD BGCOLOR=\"") % QLatin1String(table.modelTable ? "#d8e4f0" : "#eeeeee")
        % QLatin1String("\"><B>") % markupText(table.name) % QLatin1String("</B></TD></TR>");
    for (const QString& field : table.keyFields)
        rows += QLatin1String("<TR><TD ALIGN=\"LEFT\">") % markupText(field) % QLatin1String("</TD></TR>");
    if (!table.modelTable)
        rows += QLatin1String("<TR><TD><I>not among the tables read</I></TD></TR>");
    if (homePart)
        rows += QStringLiteral("<TR><TD><I>of part %1</I></TD></TR>").arg(*homePart + 1);
    QString statement = QLatin1String("  \"") % id % QLatin1String("\" [id=\"") % id % QLatin1Char('"');
    if (table.modelTable)
        statement += QStringLiteral(", URL=\"#table-%1\", tooltip=\"%2\"")
                         .arg(*table.modelTable)
                         .arg(tooltipText(table.name));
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

// The boxes and arrows of one part of the group numbered number; partNumber
// tells the ids of tables drawn again apart from their own boxes.
void appendPart(const DiagramGroup& group, std::size_t number, const DiagramPart& part, std::size_t partNumber,
                QString& dot)
{
    const QString prefix = QStringLiteral("g%1-").arg(number);
    const QString againPrefix = prefix % QLatin1Char('p') % QString::number(partNumber) % QLatin1Char('-');
    const auto tableId = [&](std::size_t table) -> QString {
        return (group.partOf[table] == partNumber ? prefix : againPrefix) % QLatin1Char('t') % QString::number(table);
    };
    for (std::size_t i = 0; i < part.tables.size(); ++i) {
        const std::size_t table = part.tables[i];
        dot += tableBox(group.tables[table], tableId(table),
                        i < part.ownTables ? std::nullopt : std::optional(group.partOf[table]));
    }
    for (const std::size_t i : part.links) {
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

// The start of a digraph of that many tables.
QString graphHead(const QString& id, std::size_t tables, bool labels)
{
    QString dot = QLatin1String("digraph tables {\n  graph [rankdir=LR, fontname=\"DejaVu Sans\", id=\"") % id
        % QLatin1String("\"];\n  node [shape=plain, fontname=\"DejaVu Sans\", fontsize=10];\n"
                        "  edge [fontname=\"DejaVu Sans\", fontsize=8, arrowsize=0.7];\n");
    // dot's crossing minimisation and network simplex grow much faster than
    // the graph: a group of hundreds of tables would take seconds to tens of
    // seconds. Bounding their iterations costs a few more crossings.
    if (tables > kQuickLayoutTables)
        dot += QLatin1String("  graph [mclimit=0.01, nslimit=1, nslimit1=1];\n");
    // The ranking of newrank leaves out a step of the older one that takes
    // time growing with the square of the links.
    if (!labels)
        dot += QLatin1String("  graph [newrank=true];\n");
    return dot;
}

} // namespace

QString dotSource(const TableDiagram& diagram, std::size_t group, std::size_t part)
{
    const DiagramGroup& drawn = diagram.groups[group];
    const QString id = drawn.parts.size() == 1 ? QStringLiteral("diagram-%1").arg(group)
                                               : QStringLiteral("diagram-%1-%2").arg(group).arg(part);
    QString dot = graphHead(id, drawn.parts[part].tables.size(), labelled(drawn));
    appendPart(drawn, group, drawn.parts[part], part, dot);
    return dot + QLatin1String("}\n");
}

void DotReportWriter::finish()
{
    TableDiagram diagram = tableDiagram(*model_);
    std::size_t tables = 0;
    bool labels = true;
    for (DiagramGroup& group : diagram.groups) {
        tables += group.tables.size();
        labels = labels && labelled(group);
        // Whole: whoever lays the source out chooses how.
        group.parts = {wholeGroup(group)};
        std::fill(group.partOf.begin(), group.partOf.end(), std::size_t(0));
    }
    QString dot = graphHead(QStringLiteral("diagram-0"), tables, labels);
    for (std::size_t i = 0; i < diagram.groups.size(); ++i)
        appendPart(diagram.groups[i], i, diagram.groups[i].parts.front(), 0, dot);
    out_.write(dot + QLatin1String("}\n"));
}
