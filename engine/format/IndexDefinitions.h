#pragma once

#include "FileHead.h"
#include "NameDecoder.h"
#include "TableHeader.h"

#include "engine/Table.h"
#include "engine/TableReader.h"

#include <optional>
#include <vector>

namespace format {

struct NamedFileHead {
    QString fileName; // as listed, for messages
    FileHead head;
};

// Fills the table's index definitions and their files: the primary index
// first (its .PX file named, and judged when its head is given), then the
// secondary indexes newest first, by the creation sequence of their files
// (ties in file-name order: .Xnn by field number, then .XGn by suffix).
// Files that are not Paradox index files are left out with a note.
void decodeIndexes(const TableHeader& header, const QString& primaryIndexFile,
                   const std::optional<FileHead>& primaryIndexHead, const std::vector<NamedFileHead>& indexFiles,
                   const NameDecoder& decoder, IndexFaults faults, Table& table);

} // namespace format
