#pragma once

#include "tests/writer/ParadoxWriter.h"

#include <vector>

// A small order-entry database that shows every kind of definition: shared
// field names, primary keys, secondary indexes of each kind, required fields,
// a hidden temporary table and a password-protected one.
std::vector<fixture::TableContents> sampleTables();

// The password of the sample's protected table.
inline constexpr const char* kSamplePassword = "1234";
