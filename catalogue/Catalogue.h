#pragma once

#include "SortedNameList.h"
#include "TableList.h"

class TSession;

// Everything the window knows about the database, read once at start-up.
struct Catalogue {
    TableList FTables;
    SortedNameList FAllFldNames;
    SortedNameList FKeyFldNames;
    SortedNameList FOtherFldNames;
    SortedNameList FIdxNames;
};

// Lists the tables, drops the hidden ones, hands the passwords to the session,
// reads every table's field and index definitions and builds the name lists.
// Any failure raises EngineError: no table is skipped.
Catalogue buildCatalogue(TSession& session, const QString& databaseName, const QStringList& tablePasswords);
