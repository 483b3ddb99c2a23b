#pragma once

#include "engine/Table.h"

#include <optional>
#include <vector>

// The 1-based positions of an index's fields in its table, in key order.
// The index names them joined by ";", and a field name may itself hold ";"
// or a line break, so the names are matched against the table's fields
// rather than split. Nothing when they do not match the table's fields.
std::optional<std::vector<int>> indexFieldPositions(const Table& table, const TIndexDef& index);
