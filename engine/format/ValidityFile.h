#pragma once

#include "NameDecoder.h"
#include "TableHeader.h"

#include "engine/ValidityChecks.h"

namespace format {

// Decodes the validity-check file (.VAL) of the table whose header is given.
// Never raises: a file written for an earlier state of the table, or one
// that does not hold together, is returned with that status and the reason,
// and without checks.
ValidityChecks decodeValidityFile(const ByteView& val, const TableHeader& table, const NameDecoder& decoder);

// The referential-integrity section between start and the footer. Raises
// FormatError when it does not hold together.
void decodeReferentialIntegrity(const ByteView& val, std::size_t start, std::size_t footer, const NameDecoder& decoder,
                                ValidityChecks& checks);

} // namespace format
