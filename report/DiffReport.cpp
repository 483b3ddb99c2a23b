#include "DiffReport.h"

#include "Escaping.h"
#include "JsonReport.h"
#include "ReportOutput.h"

#include <QJsonArray>

namespace {

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

void writeDiffTextReport(const std::vector<Change>& changes, ReportOutput& out)
{
    for (const Change& change : changes) {
        QStringList parts{escapeLinePart(change.table), change.kind};
        if (!change.subject.isEmpty())
            parts << escapeLinePart(change.subject);
        QStringList values;
        for (const QString& value : {change.before, change.after}) {
            if (!value.isEmpty())
                values << escapeLinePart(value);
        }
        if (!values.isEmpty())
            parts << values.join(QStringLiteral(" -> "));
        out.writeLine(parts.join(QStringLiteral(": ")));
    }
}

QJsonObject diffJson(const QString& oldName, const QString& newName, const std::vector<Change>& changes)
{
    QJsonArray list;
    for (const Change& change : changes) {
        list.append(QJsonObject{{QStringLiteral("table"), change.table},
                                {QStringLiteral("change"), change.kind},
                                {QStringLiteral("subject"), textOrNull(change.subject)},
                                {QStringLiteral("before"), textOrNull(change.before)},
                                {QStringLiteral("after"), textOrNull(change.after)}});
    }
    return {{QStringLiteral("schemaVersion"), kJsonSchemaVersion},
            {QStringLiteral("old"), oldName},
            {QStringLiteral("new"), newName},
            {QStringLiteral("changes"), list}};
}

void writeDiffJsonReport(const QString& oldName, const QString& newName, const std::vector<Change>& changes,
                         ReportOutput& out)
{
    out.write(jsonDocumentBytes(diffJson(oldName, newName, changes)));
}

void DiffReportWriter::finish()
{
    if (form_ == ListForm::Json)
        writeDiffJsonReport(sides_.oldName, sides_.newName, changes_, out_);
    else
        writeDiffTextReport(changes_, out_);
}
