#pragma once

#include "FileHead.h"
#include "NameDecoder.h"
#include "engine/Table.h"
#include "TableHeader.h"

#include <optional>
#include <vector>

namespace paradox {

struct NamedFileHead {
    QString fileName; // as listed, for messages
    FileHead head;
};

// What to do with an index file that is damaged or does not fit its table.
enum class IndexFaults {
    Raise, // raise FormatError naming the file: the table cannot be read
    Collect, // leave the index out and note it in the table's problems
};

// Fills the table's index definitions and their files: the primary index
// first (its .PX file named, and judged when its head is given), then the
// secondary indexes newest first, by the creation sequence of their files
// (ties in file-name order: .Xnn by field number, then .XGn by suffix).
// Files that are not Paradox index files are left out with a note.
void decodeIndexes(const TableHeader& header, const QString& primaryIndexFile,
                   const std::optional<FileHead>& primaryIndexHead, const std::vector<NamedFileHead>& indexFiles,
                   const NameDecoder& decoder, IndexFaults faults, Table& table);

} // namespace paradox
