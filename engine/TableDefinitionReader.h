#pragma once

#include "Definitions.h"
#include "TableHeader.h"

#include <QString>
#include <optional>
#include <vector>

namespace paradox {

// The header bytes of one file, and the file's length. Where the file goes
// on past its header the length may be given as any larger value: only a
// file that ends inside its header needs its exact length.
struct FileHead {
    QByteArray bytes;
    std::uint64_t size = 0;
};

struct IndexFileHead {
    QString fileName; // as stored, for messages
    FileHead head;
};

// The files of one table, read into memory: the table's header, its
// validity checks if any, and the candidate secondary index files.
struct TableFiles {
    FileHead table;
    std::optional<QByteArray> validity;
    std::vector<IndexFileHead> indexes;
};

TableHeader readTableHeader(const FileHead& table);

TFieldDefs buildFieldDefs(const TableHeader& header, const std::optional<QByteArray>& validity);

// The primary index first, then the secondary indexes newest first, by the
// creation sequence of their files (ties in file-name order: .Xnn by field
// number, then .XGn by suffix). Raises FormatError naming the index file that is damaged.
TIndexDefs buildIndexDefs(const TableHeader& header, const TFieldDefs& fields,
                          const std::vector<IndexFileHead>& indexFiles);

enum class CompanionKind { None, SingleFieldIndex, NamedIndex, ValidityChecks };

// What a file beside a table is, from the extension that follows the table's
// base name (compared without regard to case).
CompanionKind companionKind(const QString& extension);

} // namespace paradox
