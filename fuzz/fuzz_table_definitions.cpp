// Fuzzes a whole table's definition read on an in-memory set of files.
#include "FuzzTables.h"

#include "engine/TableDefinitionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const fuzz::TableInput input = fuzz::splitTableInput(data, size);
    try {
        const paradox::FileHead table{input.table, std::uint64_t(input.table.size())};
        const paradox::TableHeader header = paradox::readTableHeader(table);
        const TFieldDefs fields = paradox::buildFieldDefs(
            header, input.hasValidity ? std::optional<QByteArray>(input.validity) : std::nullopt);
        std::vector<paradox::IndexFileHead> indexes;
        for (const auto& [name, bytes] : input.indexes)
            indexes.push_back({name, {bytes, std::uint64_t(bytes.size())}});
        paradox::buildIndexDefs(header, fields, indexes);
    } catch (const FormatError&) {
    }
    return 0;
}
