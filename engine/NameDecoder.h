#pragma once

#include "TableHeader.h"

#include <QString>

namespace paradox {

// Decodes names stored in a table's code page into Unicode. Bytes invalid in
// that code page become replacement characters; they never fail a read.
class NameDecoder {
public:
    explicit NameDecoder(const TableHeader& header);
    QString decode(QByteArrayView bytes) const;
    // The code page names are decoded with.
    std::uint16_t codePage() const { return codePage_; }

private:
    std::uint16_t codePage_;
    const char* codecName_;
};

} // namespace paradox
