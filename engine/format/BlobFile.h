#pragma once

#include "BlobBlock.h"
#include "FormatError.h"

#include "engine/folder/DatabaseDirectory.h"

namespace format {

// A blob value that the record places outside the .MB file.
class OutsideBlobFile : public FormatError {
public:
    using FormatError::FormatError;
};

// A table's .MB file, open for reading the values its records point to.
class BlobFile {
public:
    // key: the table's password key, 0 when its files are not scrambled.
    BlobFile(folder::OpenedFile file, std::uint32_t key) : file_(std::move(file)), key_(key) { }

    // The stored value the locator points to, valid until the next read.
    // Raises OutsideBlobFile where any of it lies past the file's end,
    // FormatError where the blocks do not hold together.
    ByteView read(const BlobLocator& locator);

private:
    // bytes: count bytes from offset (a multiple of 256), unscrambled.
    void readChunks(std::uint64_t offset, std::size_t count, QByteArray& bytes) const;

    folder::OpenedFile file_;
    std::uint32_t key_;
    // The block read last, from its start: a sub-allocated block holds the
    // values of up to 64 records, mostly records that follow each other.
    QByteArray block_;
    std::uint32_t blockOffset_ = 0; // 0: none held
};

} // namespace format
