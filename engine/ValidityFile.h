#pragma once

#include "TableHeader.h"

#include <vector>

namespace paradox {

// Which fields of a table the validity-check file (.VAL) makes required: a
// field marked required that has no default value and is no autoincrement.
// Gives one flag per table field, or nothing when the file carries no usable
// information (an old format, out of date, or not in step with the table).
std::vector<bool> requiredFields(const ByteView& val, const TableHeader& table);

} // namespace paradox
