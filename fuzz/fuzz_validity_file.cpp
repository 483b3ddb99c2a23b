// Fuzzes the .VAL decoder against a fixed table; it never raises, and what
// it reads describes every field of the table or none.
#include "FuzzTables.h"

#include "engine/format/ValidityFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const format::NameDecoder decoder(fuzz::keyedTable());
    const ValidityChecks checks = format::decodeValidityFile(format::ByteView(std::span(data, size)),
                                                             fuzz::keyedTable(), decoder);
    if (!checks.fields.empty() && checks.fields.size() != fuzz::keyedTable().fields.size())
        std::abort();
    return 0;
}
