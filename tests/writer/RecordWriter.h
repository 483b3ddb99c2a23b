#pragma once

#include "ParadoxWriter.h"

namespace fixture {

// A table's records as stored: its data blocks (to follow its header) and
// its .MB file (empty when no value needs one).
struct WrittenRecords {
    QByteArray blocks;
    QByteArray blobFile;
    std::uint16_t blockCount = 0;
    std::uint16_t firstBlock = 0;
    std::uint16_t lastBlock = 0;
};

WrittenRecords writeRecords(const TableContents& table);

} // namespace fixture
