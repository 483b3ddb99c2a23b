// Fuzzes the .VAL reader against a fixed table; it never raises.
#include "FuzzTables.h"

#include "engine/ValidityFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::vector<bool> required = paradox::requiredFields(paradox::ByteView(std::span(data, size)), fuzz::keyedTable());
    if (!required.empty() && required.size() != fuzz::keyedTable().fields.size())
        std::abort();
    return 0;
}
