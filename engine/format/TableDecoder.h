#pragma once

#include "IndexDefinitions.h"

namespace format {

struct NamedFile {
    QString fileName; // as listed
    QByteArray bytes;
};

// The files beside a table, as far as they were read.
struct CompanionBytes {
    std::optional<NamedFile> validity;
    QString primaryIndexFile; // listed; its head only when asked for
    std::optional<FileHead> primaryIndexHead;
    QString blobFile;
    std::vector<NamedFileHead> secondaryIndexes; // the heads of the .Xnn and .XGn files
};

// The header of a .DB file. Raises FormatError on damage.
TableHeader decodeTableHeader(const FileHead& table);

// Everything the table's files say about its structure: its properties, its
// fields with their validity checks, its indexes (see decodeIndexes) and the
// referential integrity its validity file records. With IndexFaults::Raise a
// damaged or mismatched index file raises FormatError naming it. codePage,
// where not 0, is read in over what the table states.
Table decodeTable(const QString& tableName, const TableHeader& header, const CompanionBytes& companions,
                  IndexFaults faults = IndexFaults::Raise, std::uint16_t codePage = 0);

} // namespace format
