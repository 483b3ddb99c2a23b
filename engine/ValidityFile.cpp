/*
 * Works out which fields of a table must be filled, from the bytes of its validity file. The
 * file's version and change count are first matched against the table header, then the footer is
 * read, since its field types and sizes are needed to step over the variable-length entries before
 * it. The helpers report bad data by throwing FormatError, which requiredFields turns into an
 * empty result.
 */
#include "ValidityFile.h"

namespace paradox {
namespace {

constexpr std::size_t kFirstEntry = 0x35;
constexpr std::size_t kEntrySize = 0x1C;
constexpr std::size_t kLookupSize = 26 + 54;

struct Footer {
    std::vector<FieldInfo> fields; // type and size only
};

// Checks the footer against the table before using it. With the footer at 0x100 and 3 fields, the
// ids start at 0x106 and the type and size pairs at 0x10C, ending at 0x112.
Footer readFooter(const ByteView& val, std::size_t offset, const TableHeader& table)
{
    const std::size_t count = val.u16(offset, "VAL footer");
    if (count != table.fields.size())
        throw FormatError("VAL footer does not match the table's fields");
    const std::size_t ids = offset + 6;
    const std::size_t pairs = ids + 2 * count;
    val.require(pairs, 2 * count, "VAL footer");
    Footer footer;
    footer.fields.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!table.fieldNumbers.empty() && val.u16(ids + 2 * i, "VAL field id") != table.fieldNumbers[i])
            throw FormatError("VAL field ids do not match the table's");
        footer.fields[i].type = val.u8(pairs + 2 * i, "VAL field type");
        footer.fields[i].size = val.u8(pairs + 2 * i + 1, "VAL field size");
    }
    return footer;
}

std::vector<bool> walkEntries(const ByteView& val, std::size_t entryCount, std::size_t end,
                              const Footer& footer, const TableHeader& table)
{
    std::vector<bool> required(table.fields.size(), false);
    std::size_t offset = kFirstEntry;
    for (std::size_t entry = 0; entry < entryCount; ++entry) {
        if (offset + kEntrySize > end)
            throw FormatError("VAL entries run past their section");
        const std::size_t field = val.u8(offset, "VAL field index");
        if (field >= footer.fields.size())
            throw FormatError("VAL entry names a field the table does not have");
        const std::size_t pictureLength = val.u8(offset + 1, "VAL picture length");
        const bool markedRequired = val.u8(offset + 2, "VAL required flag") != 0;
        const bool hasLookup = val.u32(offset + 4, "VAL lookup") != 0;
        const bool hasMinimum = val.u32(offset + 0x0C, "VAL minimum") != 0;
        const bool hasMaximum = val.u32(offset + 0x10, "VAL maximum") != 0;
        const bool hasDefault = val.u32(offset + 0x14, "VAL default") != 0;
        const bool hasPicture = val.u32(offset + 0x18, "VAL picture") != 0;

        // A field without an entry keeps false; if a field has several entries, the last one read
        // decides.
        required[field] = markedRequired && !hasDefault && table.fields[field].type != FieldCode::AutoInc;

        const FieldInfo& type = footer.fields[field];
        // Without a value size the next entry cannot be found, so fields named only by later
        // entries stay false.
        if (isBlobType(type.type) && (hasMinimum || hasMaximum || hasDefault))
            break; // no layout is known for such values; what came before stands
        const std::size_t valueSize = std::size_t(recordBytes(type.type, type.size));
        // Only the total length matters here: 8-byte minimum and maximum values and a 5-character
        // picture, without a lookup, give 28 + 16 + 5 = 49 bytes to the next entry.
        offset += kEntrySize + (hasLookup ? kLookupSize : 0)
            + valueSize * (std::size_t(hasMinimum) + hasMaximum + hasDefault) + (hasPicture ? pictureLength : 0);
        if (offset > end)
            throw FormatError("VAL entry data runs past its section");
    }
    return required;
}

} // namespace

std::vector<bool> requiredFields(const ByteView& val, const TableHeader& table)
{
    try {
        const std::uint8_t version = val.u8(1, "VAL version");
        if (version != table.version || val.u8(0, "VAL change count") != table.dataChangeCount)
            return {};
        const std::size_t footerOffset = val.u32(0x09, "VAL footer offset");
        const std::size_t integrityOffset = val.u32(0x0D, "VAL integrity offset");
        // The entries stop where the integrity section begins, or at the footer when that offset
        // is 0.
        const std::size_t end = integrityOffset != 0 ? integrityOffset : footerOffset;
        if (end > footerOffset || footerOffset >= val.size())
            return {};
        const Footer footer = readFooter(val, footerOffset, table);
        return walkEntries(val, val.u8(2, "VAL entry count"), end, footer, table);
    } catch (const FormatError&) {
        // An empty vector means nothing is known, unlike a full one of false flags, so callers
        // must check its size before indexing.
        return {};
    }
}

} // namespace paradox
