/*
 * Writes the findings of a database check as text or as JSON. CheckReportWriter runs the check in
 * begin and keeps the findings, then finish hands them to one of the two report functions with the
 * same model. Both forms take the number of tables from tablesChecked, so they agree on it.
 */
#include "CheckReport.h"

#include "Escaping.h"
#include "JsonReport.h"
#include "ReportOutput.h"

#include <QStringBuilder>

namespace {

// Tables that were looked at, whether or not they could be read.
qsizetype tablesChecked(const DatabaseModel& model)
{
    return qsizetype(model.tables.size() + model.failures.size());
}

// Gives, for example, "no findings in 1 table" or "2 findings in 0 tables"; only a count of
// exactly one takes the singular.
QString summary(const DatabaseModel& model, const std::vector<Finding>& findings)
{
    const qsizetype tables = tablesChecked(model);
    const QString inTables = tables == 1 ? QStringLiteral("in 1 table") : QStringLiteral("in %1 tables").arg(tables);
    if (findings.empty())
        return QStringLiteral("no findings ") + inTables;
    const QString count = findings.size() == 1 ? QStringLiteral("1 finding")
                                               : QStringLiteral("%1 findings").arg(findings.size());
    return count + QLatin1Char(' ') + inTables;
}

} // namespace

void writeCheckTextReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out)
{
    // The rule's name is a fixed text from the rule table, so it goes out unescaped, unlike the
    // two parts that can hold names from files.
    for (const Finding& finding : findings) {
        out.writeLine(QString(escapeLinePart(finding.subject) % QLatin1String(": ") % finding.rule % QLatin1String(": ")
                              % escapeControlCharacters(finding.detail)));
    }
    out.writeLine(summary(model, findings));
}

void writeCheckJsonReport(const DatabaseModel& model, const std::vector<Finding>& findings, ReportOutput& out)
{
    JsonWriter w;
    JsonDocumentHead head(w, &model);
    head.key(CheckMember::findings).beginArray();
    for (const Finding& finding : findings) {
        w.beginObject();
        w.key(FindingMember::detail).value(finding.detail);
        w.key(FindingMember::rule).value(finding.rule);
        w.key(FindingMember::table).value(finding.subject);
        w.endObject();
    }
    w.endArray();
    head.key(CheckMember::tablesChecked).value(tablesChecked(model));
    // The head must be ended before the text is taken, or the document would be written unclosed.
    head.end();
    out.write(QByteArrayView(w.text().data(), qsizetype(w.text().size())));
}

void CheckReportWriter::begin(const DatabaseModel& model)
{
    // Only the address is kept: the model must live until finish, which uses it without a null
    // test and so needs begin to have run.
    model_ = &model;
    findings_ = checkDatabase(model, wholeFolder_);
}

void CheckReportWriter::finish()
{
    if (form_ == ListForm::Json)
        writeCheckJsonReport(*model_, findings_, out_);
    else
        writeCheckTextReport(*model_, findings_, out_);
}
