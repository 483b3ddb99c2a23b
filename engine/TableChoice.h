#pragma once

#include <QStringList>

// Which of a database's tables a name asked for (--table=NAME) stands for: a
// table's file name, with or without its extension. A folder may hold tables
// whose names differ in letter case only ("OS.DB" beside "OS.db"), so a name
// given exactly is taken first; a name in another letter case is taken only
// when it fits one table alone.
struct TableChoice {
    qsizetype position = -1; // in the names; -1 when none or several fit
    QStringList candidates; // the tables that fit alike, when several do
};

TableChoice chooseTable(const QStringList& tableNames, const QString& asked);

// The message for a name that fits no table, or several alike.
QString unchosenTableMessage(const QString& asked, const TableChoice& choice, const QString& where);
