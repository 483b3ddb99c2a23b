#pragma once

// A table of every field type and records that hold ordinary values,
// extremes and blanks, with blobs of every placement (in the record, in a
// shared block of the .MB file, in a block of their own).
#include "engine/FieldValue.h"
#include "tests/writer/ParadoxWriter.h"

#include <vector>

// Bytes that repeat seldom, and Latin-1 text with accents, of a size.
QByteArray pattern(int size, int seed);
QByteArray latin1Text(int size, char first);

std::vector<fixture::Field> everyType();

struct Row {
    std::vector<QByteArray> stored;
    std::vector<FieldValue> expected; // as the reader gives them back
};

// Tables before version 5 store no code page: their text is read in the DOS one.
std::vector<Row> everyTypeRows(std::uint8_t version);
fixture::TableContents everyTypeTable(const QString& fileName, std::uint8_t version, const QByteArray& password);
