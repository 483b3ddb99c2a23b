#pragma once

#include "TableHeader.h"

#include "engine/Table.h"

#include <QString>

namespace format {

// Decodes names and text stored in a table's code page into Unicode through
// Qt's ICU converters. Bytes invalid in that code page become replacement
// characters; they never fail a read. A code page no converter decodes
// leaves every non-ASCII byte a replacement character, never another code
// page's letters: decodable() says so, for a note.
class NameDecoder {
public:
    // overrideCodePage: 0 for what the table states.
    explicit NameDecoder(const TableHeader& header, std::uint16_t overrideCodePage = 0);
    QString decode(QByteArrayView bytes) const;
    // The code page names are decoded with.
    std::uint16_t codePage() const { return codePage_; }
    CodePageSource source() const { return source_; }
    bool decodable() const { return codecName_ != nullptr; }

private:
    std::uint16_t codePage_;
    CodePageSource source_;
    const char* codecName_;
};

// The code page a language driver (as a table header stores its name) stands
// for; 0 for one not known.
std::uint16_t codePageOfDriver(QByteArrayView driverName);

} // namespace format
