#pragma once

#include "NameDecoder.h"
#include "TableHeader.h"

#include "engine/Definitions.h"
#include "engine/ValidityChecks.h"

namespace format {

// The field definitions of a table: names decoded and made unique within the
// table, the engine's type and size for each physical type, and Required
// where the validity checks mark a field required without a default (never
// for an autoincrement field).
TFieldDefs decodeFieldDefs(const TableHeader& header, const ValidityChecks& validity, const NameDecoder& decoder);

} // namespace format
