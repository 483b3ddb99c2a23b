#pragma once

#include "FormatError.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace format {

// Little-endian reads from a byte buffer; every read is bounds-checked and a
// read past the end raises a FormatError that says what was being read.
class ByteView {
public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) { }
    explicit ByteView(const QByteArray& bytes)
        : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()))
    {
    }

    std::size_t size() const { return bytes_.size(); }
    ByteView first(std::size_t count) const { return ByteView(bytes_.first(std::min(count, size()))); }

    // The count bytes at offset; raises FormatError when they run past the end.
    ByteView slice(std::size_t offset, std::size_t count, const char* what) const
    {
        require(offset, count, what);
        return ByteView(bytes_.subspan(offset, count));
    }

    QByteArrayView bytes() const { return QByteArrayView(bytes_.data(), qsizetype(bytes_.size())); }
    QByteArray toByteArray() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes_.data()), qsizetype(bytes_.size()));
    }

    std::uint8_t u8(std::size_t offset, const char* what) const
    {
        require(offset, 1, what);
        return bytes_[offset];
    }
    std::uint16_t u16(std::size_t offset, const char* what) const
    {
        require(offset, 2, what);
        return std::uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::int16_t s16(std::size_t offset, const char* what) const { return std::int16_t(u16(offset, what)); }
    std::uint32_t u32(std::size_t offset, const char* what) const
    {
        require(offset, 4, what);
        return std::uint32_t(bytes_[offset]) | std::uint32_t(bytes_[offset + 1]) << 8
            | std::uint32_t(bytes_[offset + 2]) << 16 | std::uint32_t(bytes_[offset + 3]) << 24;
    }

    // The NUL-terminated string at offset; the NUL must come within maxLength bytes.
    QByteArray cString(std::size_t offset, std::size_t maxLength, const std::string& what) const
    {
        if (const std::optional<QByteArrayView> text = terminatedString(offset, maxLength))
            return text->toByteArray();
        throw FormatError(what + " is not terminated");
    }

    // The same without a copy: a view of the bytes, or nothing where no NUL
    // comes within maxLength bytes.
    std::optional<QByteArrayView> terminatedString(std::size_t offset, std::size_t maxLength) const
    {
        for (std::size_t i = 0; i <= maxLength && offset + i < size(); ++i) {
            if (bytes_[offset + i] == 0)
                return QByteArrayView(bytes_.data() + offset, qsizetype(i));
        }
        return std::nullopt;
    }

    void require(std::size_t offset, std::size_t count, const char* what) const
    {
        if (offset > size() || count > size() - offset)
            throw FormatError(std::string(what) + " lies past the end of the header");
    }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace format
