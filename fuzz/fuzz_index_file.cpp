// Fuzzes the .Xnn / .XGn decoder against a fixed table.
#include "FuzzTables.h"

#include "engine/format/SecondaryIndexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    try {
        format::decodeSecondaryIndex(format::ByteView(std::span(data, size)), size, fuzz::keyedTable());
    } catch (const FormatError&) {
    }
    return 0;
}
