/*
 * Compares a primary index header with the key of its table and answers false for a mismatch as
 * well as for a header that cannot be read.
 */
#include "PrimaryIndexFile.h"

namespace format {
namespace {

constexpr std::uint8_t kPrimaryIndexFileType = 1;

} // namespace

bool primaryIndexInStep(const FileHead& primaryIndex, const TableHeader& table)
{
    // A .PX header has no second fixed block: its key fields follow the first.
    const ByteView bytes(primaryIndex.bytes);
    try {
        if (bytes.u8(HeaderOffset::FileType, "file type") != kPrimaryIndexFileType)
            return false;
        const int keyFields = bytes.s16(HeaderOffset::FieldCount, "key field count");
        if (keyFields != table.primaryKeyFields)
            return false;
        // Type and size alternate, one byte each: key field 1 (the second) has its type at
        // kFixedBlockEnd + 2 and its size at + 3.
        for (int i = 0; i < keyFields; ++i) {
            const FieldInfo& field = table.fields[std::size_t(i)];
            if (bytes.u8(kFixedBlockEnd + 2 * std::size_t(i), "key type") != field.type
                || bytes.u8(kFixedBlockEnd + 2 * std::size_t(i) + 1, "key size") != field.size)
                return false;
        }
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

} // namespace format
