// Fuzzes a whole table's definition read on an in-memory set of files.
#include "FuzzTables.h"

#include "engine/TableDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const fuzz::TableInput input = fuzz::splitTableInput(data, size);
    try {
        const paradox::FileHead table{input.table, std::uint64_t(input.table.size())};
        const paradox::TableHeader header = paradox::decodeTableHeader(table);
        std::vector<paradox::NamedFileHead> indexes;
        for (const auto& [name, bytes] : input.indexes)
            indexes.push_back({name, {bytes, std::uint64_t(bytes.size())}});
        paradox::decodeTable(QStringLiteral("F.DB"), header,
                             input.hasValidity ? std::optional<QByteArray>(input.validity) : std::nullopt, indexes);
    } catch (const FormatError&) {
    }
    return 0;
}
