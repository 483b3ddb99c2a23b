#pragma once

#include "ReportOutput.h"

#include <QStringList>
#include <cstdint>
#include <optional>

class RecordStream;

// How binary values (Bytes fields and the binary, formatted-memo, OLE and
// graphic blobs) are written: as base64, as hex, or left out with their
// columns.
enum class BinaryEncoding { Base64, Hex, Omit };
std::optional<BinaryEncoding> binaryEncodingNamed(const QString& name);
QStringList binaryEncodingNames();

// Writes a table's records as CSV (RFC 4180, UTF-8, CRLF line ends): a
// header row of the field names, then a row per record in the order of the
// table's blocks. Values are written as the JSON writes them (ISO 8601
// dates and times, "." before decimals, true and false, BCD digits exact);
// memo text as text; a blank value as an empty field, an empty text as "".
// Returns the number of records written; raises what the stream raises,
// once the records before the fault are written.
std::uint64_t writeCsvReport(RecordStream& records, BinaryEncoding binary, ReportOutput& out);
