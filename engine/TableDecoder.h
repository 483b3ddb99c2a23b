#pragma once

#include "FileHead.h"
#include "TTable.h"
#include "TableHeader.h"

#include <QString>
#include <optional>
#include <vector>

namespace paradox {

struct NamedFileHead {
    QString fileName; // as listed, for messages
    FileHead head;
};

// The header of a .DB file. Raises FormatError on damage.
TableHeader decodeTableHeader(const FileHead& table);

// The definitions of a table from its parsed header, its validity file if
// any and the heads of the candidate secondary index files: the fields in
// table order, then the primary index, then the secondary indexes newest
// first (by their files' creation sequence; ties in file-name order, .Xnn by
// field number, then .XGn by suffix). Raises FormatError naming the index
// file that is damaged.
TTable decodeTable(const QString& tableName, const TableHeader& header, const std::optional<QByteArray>& validity,
                   const std::vector<NamedFileHead>& indexFiles);

} // namespace paradox
