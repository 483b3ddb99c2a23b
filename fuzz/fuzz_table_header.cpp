// Fuzzes the .DB header parser and the field definitions built from it.
#include "engine/format/TableDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    try {
        const format::TableHeader header = format::parseHeader(format::ByteView(std::span(data, size)), size,
                                                               format::HeaderKind::Table);
        format::decodeTable(QStringLiteral("F.DB"), header, {});
    } catch (const FormatError&) {
    }
    return 0;
}
