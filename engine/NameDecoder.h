#pragma once

#include "TableHeader.h"

#include <QString>

namespace paradox {

// Decodes names stored in a table's code page into Unicode. Bytes invalid in
// that code page become replacement characters; they never fail a read.
class NameDecoder {
public:
    explicit NameDecoder(const TableHeader& header);
    QString decode(const QByteArray& bytes) const;

private:
    const char* codecName_;
};

} // namespace paradox
