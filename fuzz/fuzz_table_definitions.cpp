// Fuzzes a whole table's definition read on an in-memory set of files.
#include "FuzzTables.h"

#include "engine/format/TableDecoder.h"

// Follows the path of a real table in memory: split the input, decode the header, attach the
// companion files, decode the table. FormatError is the expected answer to bad bytes; any other
// exception leaves the function and ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const fuzz::TableInput input = fuzz::splitTableInput(data, size);
    try {
        const format::FileHead table{input.table, std::uint64_t(input.table.size())};
        const format::TableHeader header = format::decodeTableHeader(table);
        format::CompanionBytes companions;
        // Set only when a validity record was present, so an absent file and an empty one stay
        // different cases.
        if (input.hasValidity)
            companions.validity = format::NamedFile{QStringLiteral("F.VAL"), input.validity};
        for (const auto& [name, bytes] : input.indexes)
            companions.secondaryIndexes.push_back({name, {bytes, std::uint64_t(bytes.size())}});
        format::decodeTable(QStringLiteral("F.DB"), header, companions, IndexFaults::Collect);
    } catch (const FormatError&) {
    }
    return 0;
}
