/*
 * Picks a table by trying ever looser comparisons: the exact file name, the exact base name, then
 * either one by sameName.
 */
#include "TableChoice.h"

#include "FileNames.h"
#include "NameCollation.h"

#include <functional>

namespace {

using Fits = std::function<bool(const QString& table)>;

// The tables that fit, at the first of the ways that finds any.
TableChoice firstFitting(const QStringList& tableNames, const std::initializer_list<Fits>& ways)
{
    for (const Fits& fits : ways) {
        TableChoice choice;
        for (qsizetype i = 0; i < tableNames.size(); ++i) {
            if (fits(tableNames[i])) {
                choice.candidates << tableNames[i];
                choice.position = i;
            }
        }
        // A single fit is reported by position alone; several are reported as candidates with
        // position -1.
        if (choice.candidates.size() == 1)
            choice.candidates.clear();
        else if (!choice.candidates.isEmpty())
            choice.position = -1;
        // Several fits also end the search: with "OS.DB" and "OS.db", asking for "OS" matches both
        // base names, so the looser comparison is not tried.
        if (choice.position >= 0 || !choice.candidates.isEmpty())
            return choice;
    }
    return {};
}

} // namespace

TableChoice chooseTable(const QStringList& tableNames, const QString& asked)
{
    return firstFitting(
        tableNames,
        {[&](const QString& table) { return table == asked; },
         [&](const QString& table) { return baseNameOf(table) == asked; },
         [&](const QString& table) { return sameName(table, asked) || sameName(baseNameOf(table), asked); }});
}

QString unchosenTableMessage(const QString& asked, const TableChoice& choice, const QString& where)
{
    // Meant for a choice whose position is -1; empty candidates then mean that nothing fitted.
    if (choice.candidates.isEmpty())
        return QStringLiteral("%1: no such table in %2").arg(asked, where);
    return QStringLiteral("%1: more than one table of %2 has that name (%3): give the file name in its letter case")
        .arg(asked, where, choice.candidates.join(QStringLiteral(", ")));
}
