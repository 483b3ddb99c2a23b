#pragma once

// Fixed tables the fuzz targets pair their input with.

#include "engine/format/TableHeader.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace fuzz {

// A keyed table of a few fields of different kinds, as its header bytes.
QByteArray keyedTableHeader();

// The parsed header of that table.
const format::TableHeader& keyedTable();

// Splits a fuzz input into the files of one table: a sequence of records,
// each a kind byte (0 table, 1 validity checks, 2 single-field index,
// 3 named index), a little-endian 16-bit length and that many bytes.
struct TableInput {
    QByteArray table;
    QByteArray validity;
    bool hasValidity = false;
    std::vector<std::pair<QString, QByteArray>> indexes; // file name, bytes
};
TableInput splitTableInput(const unsigned char* data, std::size_t size);

// The inverse, for seeds.
QByteArray joinTableInput(const TableInput& input);

} // namespace fuzz
