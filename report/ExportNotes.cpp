/*
 * Turns what a lenient read recorded in a DatabaseModel into one-line notes. exportNotes sets
 * their order: the files left out and the saved notes, then table by table its index files
 * followed by its code page, and last the tables that failed. The functions for a single note keep
 * no state and depend only on their arguments, so each can also be called by itself.
 */
#include "ExportNotes.h"

namespace {

QString problemWords(FileProblem::Kind kind)
{
    switch (kind) {
    case FileProblem::Kind::Damaged: return QStringLiteral("damaged");
    case FileProblem::Kind::OutOfStep: return QStringLiteral("out of step with the table");
    case FileProblem::Kind::MissingField: return QStringLiteral("names a field the table does not have");
    }
    // Reached only by a value outside the kinds above. The switch has no default, so that a
    // compiler can warn when a kind is added.
    return {};
}

} // namespace

QString leftOutIndexNote(const QString& tableName, const FileProblem& problem)
{
    // One call with all four texts fills every marker in a single pass: a "%1" inside a file name
    // stays as it is.
    return QStringLiteral("%1: index file %2 is left out (%3): %4")
        .arg(tableName, problem.fileName, problemWords(problem.kind), problem.detail);
}

QString leftOutTableNote(const TableFailure& failure)
{
    const QString why = failure.error.kind() == EngineError::Kind::PasswordRequired
        ? QStringLiteral("no password held opens it")
        : QStringLiteral("it cannot be read");
    return QStringLiteral("%1 is left out, %2: %3").arg(failure.tableName, why, failure.error.detail());
}

std::optional<QString> codePageNote(const Table& table)
{
    const TableProperties& properties = table.properties;
    // Tested before the override: a table given a code page that cannot be decoded gets this note,
    // not the one that says "as asked".
    if (!properties.codePageDecodable)
        return QStringLiteral("%1: code page %2 cannot be decoded: every character outside ASCII is shown as U+FFFD; "
                              "--code-page reads the table in another")
            .arg(table.name)
            .arg(properties.effectiveCodePage);
    if (properties.codePageSource == CodePageSource::Override)
        return QStringLiteral("%1: read in code page %2 as asked, over %3")
            .arg(table.name)
            .arg(properties.effectiveCodePage)
            .arg(properties.codePage != 0 ? QStringLiteral("the code page %1 it states").arg(properties.codePage)
                                          : QStringLiteral("the code page of its language driver"));
    return std::nullopt;
}

QStringList exportNotes(const DatabaseModel& model)
{
    QStringList notes = notesOf(model.leftOut) + model.savedNotes;
    for (const Table& table : model.tables) {
        for (const FileProblem& problem : table.problems)
            notes << leftOutIndexNote(table.name, problem);
        if (const auto note = codePageNote(table))
            notes << *note;
    }
    for (const TableFailure& failure : model.failures)
        notes << leftOutTableNote(failure);
    return notes;
}
