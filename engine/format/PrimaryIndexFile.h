#pragma once

#include "FileHead.h"
#include "TableHeader.h"

namespace format {

// Whether a .PX file describes the key of the table as it is: a primary
// index file whose key fields have the types and sizes of the table's first
// fields. Never raises.
bool primaryIndexInStep(const FileHead& primaryIndex, const TableHeader& table);

} // namespace format
