#include "HtmlTableSection.h"

#include "JsonReport.h"
#include "MarkupText.h"

#include "catalogue/NameRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringBuilder>

namespace {

QString valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return markupText(value.toString());
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case QJsonValue::Array: {
        QStringList texts;
        for (const QJsonValue& item : value.toArray())
            texts << valueText(item);
        return texts.join(QLatin1String(", "));
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.contains(QLatin1String("hex")))
            return QLatin1String("bytes ") % valueText(object.value(QLatin1String("hex")));
        return QLatin1String("stored bytes ") % valueText(object.value(QLatin1String("undecoded")))
            % QLatin1String(" (no value of the field's type)");
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return {};
}

QString inStepText(const QJsonValue& inStep)
{
    return inStep.isBool() ? valueText(inStep) : QStringLiteral("cannot tell");
}

QString row(const QStringList& cells, const char* tag = "td")
{
    QString html = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        html += QLatin1Char('<') % QLatin1String(tag) % QLatin1Char('>') % cell % QLatin1String("</")
            % QLatin1String(tag) % QLatin1Char('>');
    return html + QLatin1String("</tr>\n");
}

QString grid(const QString& caption, const QStringList& headings, const QString& rows)
{
    return QLatin1String("<h4>") % caption % QLatin1String("</h4>\n<table>\n<thead>") % row(headings, "th")
        % QLatin1String("</thead>\n<tbody>\n") % rows % QLatin1String("</tbody>\n</table>\n");
}

QString propertiesList(const QJsonObject& table)
{
    const QJsonValue codePage = table.value(QLatin1String("codePage"));
    const QString codePageText = codePage.isNull()
        ? QStringLiteral("none stored (read as %1)").arg(valueText(table.value(QLatin1String("effectiveCodePage"))))
        : valueText(codePage);
    QString html = QStringLiteral("<dl class=\"properties\">\n");
    const auto item = [&](const char* term, const QString& description) {
        html += QLatin1String("<dt>") % QLatin1String(term) % QLatin1String("</dt><dd>") % description
            % QLatin1String("</dd>\n");
    };
    item("Format level", valueText(table.value(QLatin1String("formatLevel"))));
    item("Code page", codePageText);
    item("Language driver", valueText(table.value(QLatin1String("languageDriver"))));
    item("Records", valueText(table.value(QLatin1String("recordCount"))));
    item("Keyed", valueText(table.value(QLatin1String("keyed"))));
    item("Password protected", valueText(table.value(QLatin1String("passwordProtected"))));
    const QJsonValue next = table.value(QLatin1String("nextAutoIncrement"));
    if (!next.isNull())
        item("Next autoincrement value", valueText(next));
    item("Record size", valueText(table.value(QLatin1String("recordSize"))) + QLatin1String(" bytes"));
    item("Block size", valueText(table.value(QLatin1String("blockSize"))) + QLatin1String(" bytes"));
    return html + QLatin1String("</dl>\n");
}

QString filesGrid(const QJsonObject& table)
{
    const QJsonObject files = table.value(QLatin1String("files")).toObject();
    const QJsonArray indexes = table.value(QLatin1String("indexes")).toArray();
    const auto indexInStep = [&](const QJsonValue& file) {
        for (const QJsonValue& index : indexes) {
            if (index[QLatin1String("file")] == file)
                return inStepText(index[QLatin1String("inStep")]);
        }
        return QStringLiteral("cannot tell");
    };
    QString rows = row({QStringLiteral("table"), valueText(files[QLatin1String("table")]), QString()});
    const QJsonValue primary = files[QLatin1String("primaryIndex")];
    if (!primary.isNull())
        rows += row({QStringLiteral("primary index"), valueText(primary), indexInStep(primary)});
    const QJsonObject validity = table.value(QLatin1String("validity")).toObject();
    if (!validity[QLatin1String("file")].isNull()) {
        const QString status = validity[QLatin1String("status")].toString();
        rows += row({QStringLiteral("validity checks"), valueText(validity[QLatin1String("file")]),
                     status == QLatin1String("out-of-date") ? QStringLiteral("no")
                         : status == QLatin1String("damaged") ? QStringLiteral("cannot tell")
                                                               : QStringLiteral("yes")});
    }
    const QJsonValue blob = files[QLatin1String("blob")];
    if (!blob.isNull())
        rows += row({QStringLiteral("memos and blobs"), valueText(blob), QString()});
    for (const QJsonValue& secondary : files[QLatin1String("secondaryIndexes")].toArray())
        rows += row({QStringLiteral("secondary index"), valueText(secondary), indexInStep(secondary)});
    return grid(QStringLiteral("Files"), {QStringLiteral("Role"), QStringLiteral("File"), QStringLiteral("In step")},
                rows);
}

QString lookupText(const LinkedTables& tables, const DatabaseModel& model, const QJsonObject& checks)
{
    if (!checks.contains(QLatin1String("lookup")))
        return {};
    const QJsonObject lookup = checks[QLatin1String("lookup")].toObject();
    QString text = tableReference(tables, model, lookup[QLatin1String("table")].toString());
    if (lookup[QLatin1String("fillAllFields")].toBool())
        text += QLatin1String(", fills all fields");
    if (lookup[QLatin1String("help")].toBool())
        text += QLatin1String(", with help");
    return text;
}

QString fieldsGrid(const LinkedTables& tables, const DatabaseModel& model, const QJsonObject& table)
{
    QString rows;
    for (const QJsonValue& value : table.value(QLatin1String("fields")).toArray()) {
        const QJsonObject field = value.toObject();
        const QJsonObject checks = field[QLatin1String("checks")].toObject();
        rows += row({valueText(field[QLatin1String("position")]), valueText(field[QLatin1String("name")]),
                     valueText(field[QLatin1String("type")]) % QLatin1String(" (")
                         % valueText(field[QLatin1String("dataType")]) % QLatin1Char(')'),
                     valueText(field[QLatin1String("size")]), valueText(field[QLatin1String("required")]),
                     valueText(checks[QLatin1String("minimum")]), valueText(checks[QLatin1String("maximum")]),
                     valueText(checks[QLatin1String("default")]), valueText(checks[QLatin1String("picture")]),
                     lookupText(tables, model, checks)});
    }
    return grid(QStringLiteral("Fields"),
                {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size"),
                 QStringLiteral("Required"), QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                 QStringLiteral("Default"), QStringLiteral("Picture"), QStringLiteral("Lookup")},
                rows);
}

QString indexesGrid(const QJsonObject& table)
{
    const QJsonArray indexes = table.value(QLatin1String("indexes")).toArray();
    if (indexes.isEmpty())
        return QStringLiteral("<h4>Indexes</h4>\n<p>None.</p>\n");
    QString rows;
    for (const QJsonValue& index : indexes) {
        rows += row({valueText(index[QLatin1String("name")]), valueText(index[QLatin1String("fields")]),
                     valueText(index[QLatin1String("options")]), valueText(index[QLatin1String("file")]),
                     inStepText(index[QLatin1String("inStep")])});
    }
    return grid(QStringLiteral("Indexes"),
                {QStringLiteral("Name"), QStringLiteral("Fields"), QStringLiteral("Options"), QStringLiteral("File"),
                 QStringLiteral("In step")},
                rows);
}

QString integrityGrids(const LinkedTables& tables, const DatabaseModel& model, const QJsonObject& table)
{
    const QJsonObject integrity = table.value(QLatin1String("referentialIntegrity")).toObject();
    const QJsonArray references = integrity[QLatin1String("references")].toArray();
    const QJsonArray referencedBy = integrity[QLatin1String("referencedBy")].toArray();
    if (references.isEmpty() && referencedBy.isEmpty())
        return {};
    QString html;
    if (!references.isEmpty()) {
        QString rows;
        for (const QJsonValue& link : references) {
            rows += row({valueText(link[QLatin1String("name")]), valueText(link[QLatin1String("fields")]),
                         tableReference(tables, model, link[QLatin1String("masterTable")].toString()),
                         link[QLatin1String("masterFields")].isNull()
                             ? QLatin1String("positions ") % valueText(link[QLatin1String("masterFieldPositions")])
                             : valueText(link[QLatin1String("masterFields")]),
                         valueText(link[QLatin1String("index")]), valueText(link[QLatin1String("onUpdate")]),
                         valueText(link[QLatin1String("onDelete")])});
        }
        html += grid(QStringLiteral("Referential integrity: masters of this table"),
                     {QStringLiteral("Rule"), QStringLiteral("Fields"), QStringLiteral("Master"),
                      QStringLiteral("Master fields"), QStringLiteral("Index"), QStringLiteral("On update"),
                      QStringLiteral("On delete")},
                     rows);
    }
    if (!referencedBy.isEmpty()) {
        QString rows;
        for (const QJsonValue& link : referencedBy) {
            rows += row({valueText(link[QLatin1String("name")]),
                         tableReference(tables, model, link[QLatin1String("detailTable")].toString()),
                         link[QLatin1String("detailFields")].isNull()
                             ? QLatin1String("positions ") % valueText(link[QLatin1String("detailFieldPositions")])
                             : valueText(link[QLatin1String("detailFields")]),
                         valueText(link[QLatin1String("index")])});
        }
        html += grid(QStringLiteral("Referential integrity: details of this table (key: %1)")
                         .arg(valueText(integrity[QLatin1String("key")])),
                     {QStringLiteral("Rule"), QStringLiteral("Detail"), QStringLiteral("Detail fields"),
                      QStringLiteral("Index")},
                     rows);
    }
    return html;
}

QString validityParagraph(const QJsonObject& table)
{
    const QJsonObject validity = table.value(QLatin1String("validity")).toObject();
    QString text = QLatin1String("<p class=\"validity\">Validity checks: ")
        % valueText(validity[QLatin1String("status")]);
    if (validity.contains(QLatin1String("problem")))
        text += QLatin1String(" (") % valueText(validity[QLatin1String("problem")]) % QLatin1Char(')');
    return text + QLatin1String("</p>\n");
}

QString notesList(const Table& table)
{
    if (table.leftOut.empty())
        return {};
    QString html = QStringLiteral("<h4>Notes</h4>\n<ul>\n");
    for (const QString& note : notesOf(table.leftOut))
        html += QLatin1String("<li>") % markupText(note) % QLatin1String("</li>\n");
    return html + QLatin1String("</ul>\n");
}

} // namespace

QString tableAnchor(std::size_t position)
{
    return QStringLiteral("table-%1").arg(position);
}

QString tableReference(const LinkedTables& tables, const DatabaseModel& model, const QString& storedName)
{
    const Table* table = tables.find(storedName);
    if (!table)
        return markupText(storedName);
    return QLatin1String("<a href=\"#") % tableAnchor(std::size_t(table - model.tables.data())) % QLatin1String("\">")
        % markupText(storedName) % QLatin1String("</a>");
}

QString tableSection(const LinkedTables& tables, const DatabaseModel& model, std::size_t position)
{
    const Table& table = model.tables[position];
    const QJsonObject json = tableJson(table, tables);
    const QString name = markupText(table.name);
    return QLatin1String("<section class=\"table\" id=\"") % tableAnchor(position) % QLatin1String("\" data-table=\"")
        % markupText(lowerAscii(table.name)) % QLatin1String("\">\n<h3>") % name % QLatin1String("</h3>\n")
        % propertiesList(json) % filesGrid(json) % fieldsGrid(tables, model, json) % indexesGrid(json)
        % integrityGrids(tables, model, json) % validityParagraph(json) % notesList(table) % QLatin1String("</section>\n");
}
