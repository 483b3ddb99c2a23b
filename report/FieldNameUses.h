#pragma once

#include "catalogue/DatabaseModel.h"

#include <vector>

// Where each field name of a database is used, and how it is defined there.

struct FieldDefinitionUse {
    QString definition; // the type, size and whether required, as one text
    std::vector<std::size_t> tables; // positions in DatabaseModel::tables, in listing order
};

struct FieldNameUse {
    QString name; // the first spelling met
    std::vector<FieldDefinitionUse> definitions; // in order of first use; more than one: defined differently
};

// Every field name in the order of names (names that order puts together
// are one name, as on the window's field lists).
std::vector<FieldNameUse> fieldNameUses(const DatabaseModel& model);
