#include "DataBlock.h"

#include <string>

namespace format {

DataBlockHead parseDataBlockHead(const ByteView& block, std::uint16_t recordSize)
{
    DataBlockHead head;
    head.next = block.u16(0, "next block");
    head.previous = block.u16(2, "previous block");
    // The offset of the block's last record from the first: one record size
    // short of zero in an empty block.
    const int lastRecordOffset = block.s16(4, "last record offset");
    if (recordSize == 0)
        throw FormatError("the table's records have no size");
    if (lastRecordOffset < -int(recordSize) || lastRecordOffset % recordSize != 0)
        throw FormatError("its head gives " + std::to_string(lastRecordOffset)
                          + " as the offset of its last record, which is no multiple of the record size "
                          + std::to_string(recordSize));
    head.recordCount = std::uint32_t(lastRecordOffset / recordSize + 1);
    if (kDataBlockHeadSize + std::size_t(head.recordCount) * recordSize > block.size())
        throw FormatError("its head claims " + std::to_string(head.recordCount)
                          + " records, more than the block holds");
    return head;
}

} // namespace format
