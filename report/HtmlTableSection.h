#pragma once

#include "catalogue/TableLinks.h"

// The parts of the HTML data dictionary that show one table.

// The id of the section of the model's table at that position.
QString tableAnchor(std::size_t position);

// A table named by a link, as markup: a link to its section where the model
// holds it, else its name as stored.
QString tableReference(const LinkedTables& tables, const DatabaseModel& model, const QString& storedName);

// The table's section: its properties and files, fields with their validity
// checks, indexes, referential integrity both ways, validity status and notes,
// made from the table's JSON object (tableJson), so that the page and the JSON
// document say the same.
QString tableSection(const LinkedTables& tables, const DatabaseModel& model, std::size_t position);
