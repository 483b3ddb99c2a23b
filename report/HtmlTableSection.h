#pragma once

#include "MarkupText.h"

#include "catalogue/TableLinks.h"

// The parts of the HTML data dictionary that show one table.

// The id of the section of the model's table at that position.
void writeTableAnchor(Markup& html, std::size_t position);

// A link to the section of the model's table at that position, by its name.
void writeTableLink(Markup& html, const DatabaseModel& model, std::size_t position);

// A table named by a link, as markup: a link to its section where the model
// holds it, else its name as stored.
void writeTableReference(Markup& html, const LinkedTables& tables, const DatabaseModel& model,
                         const QString& storedName);

// The table's section: its properties and files, fields with their validity
// checks, indexes, referential integrity both ways, validity status and notes:
// the facts of the table's object in the JSON document, in the same words.
void writeTableSection(Markup& html, const LinkedTables& tables, const DatabaseModel& model, std::size_t position);
