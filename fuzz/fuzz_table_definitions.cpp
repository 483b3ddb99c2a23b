// Fuzzes a whole table's definition read on an in-memory set of files.
#include "FuzzTables.h"

#include "engine/format/TableDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const fuzz::TableInput input = fuzz::splitTableInput(data, size);
    try {
        const paradox::FileHead table{input.table, std::uint64_t(input.table.size())};
        const paradox::TableHeader header = paradox::decodeTableHeader(table);
        paradox::CompanionBytes companions;
        if (input.hasValidity)
            companions.validity = paradox::NamedFile{QStringLiteral("F.VAL"), input.validity};
        for (const auto& [name, bytes] : input.indexes)
            companions.secondaryIndexes.push_back({name, {bytes, std::uint64_t(bytes.size())}});
        paradox::decodeTable(QStringLiteral("F.DB"), header, companions, paradox::IndexFaults::Collect);
    } catch (const FormatError&) {
    }
    return 0;
}
