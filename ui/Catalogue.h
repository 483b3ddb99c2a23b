#pragma once

#include "SortedNameList.h"
#include "TableList.h"

#include "catalogue/DatabaseModel.h"

// Everything the window knows about the database, read once at start-up:
// the tables in listing order and the four sorted name lists.
struct Catalogue {
    TableList FTables;
    SortedNameList FAllFldNames;
    SortedNameList FKeyFldNames;
    SortedNameList FOtherFldNames;
    SortedNameList FIdxNames;
    QStringList notes; // what was left out on the way to it (files of the database, settings), and why
};

// A key-like field name ends in "key", "id" or "index" (tested on the
// lower-cased name): FKeyFldNames holds those, FOtherFldNames the others.
bool isKeyLikeName(const QString& lowerCasedName);

// The catalogue of a database read, whose tables it takes over.
Catalogue buildCatalogue(DatabaseModel model);

// Reads the database (every table; the first that cannot be read, or that
// is cut short of the blocks its header counts, raises its EngineError) and
// builds its catalogue.
Catalogue buildCatalogue(Session& session, const QString& databaseName);
