/*
 * Writes a list of changes as text, one line per change, or as a single JSON document. The
 * writer's begin computes the list and finish writes it, so finish without begin reports no
 * changes. Names go through escapeLinePart for text, while the JSON writer is handed them
 * unaltered.
 */
#include "DiffReport.h"

#include "Escaping.h"
#include "JsonReport.h"
#include "ReportOutput.h"

void writeDiffTextReport(const std::vector<Change>& changes, ReportOutput& out)
{
    for (const Change& change : changes) {
        QStringList parts{escapeLinePart(change.table), change.kind};
        if (!change.subject.isEmpty())
            parts << escapeLinePart(change.subject);
        QStringList values;
        // An empty side leaves no arrow: "A10" and "A20" give "A10 -> A20", but an empty before
        // gives just "A20", and only the kind tells which side it came from.
        for (const QString& value : {change.before, change.after}) {
            if (!value.isEmpty())
                values << escapeLinePart(value);
        }
        if (!values.isEmpty())
            parts << values.join(QStringLiteral(" -> "));
        out.writeLine(parts.join(QStringLiteral(": ")));
    }
}

void writeDiffJsonReport(const QString& oldName, const QString& newName, const std::vector<Change>& changes,
                         ReportOutput& out)
{
    JsonWriter w;
    JsonDocumentHead head(w, nullptr);
    head.key(DiffMember::changes).beginArray();
    for (const Change& change : changes) {
        w.beginObject();
        w.key(ChangeMember::after).valueOrNull(nonEmpty(change.after));
        w.key(ChangeMember::before).valueOrNull(nonEmpty(change.before));
        w.key(ChangeMember::change).value(change.kind);
        w.key(ChangeMember::subject).valueOrNull(nonEmpty(change.subject));
        w.key(ChangeMember::table).value(change.table);
        w.endObject();
    }
    w.endArray();
    head.key(DiffMember::newDatabase).value(newName);
    head.key(DiffMember::oldDatabase).value(oldName);
    head.end();
    // The text is taken only after head.end, so the document goes out whole, in one write.
    out.write(QByteArrayView(w.text().data(), qsizetype(w.text().size())));
}

void DiffReportWriter::finish()
{
    if (form_ == ListForm::Json)
        writeDiffJsonReport(sides_.oldName, sides_.newName, changes_, out_);
    else
        writeDiffTextReport(changes_, out_);
}
