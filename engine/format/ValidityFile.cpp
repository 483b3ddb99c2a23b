#include "ValidityFile.h"

#include "RecordValue.h"

#include <string>

namespace format {
namespace {

namespace Offset {
constexpr std::size_t ChangeCount = 0x00, Version = 0x01, EntryCount = 0x02, Footer = 0x09, Integrity = 0x0D,
                      FirstEntry = 0x35;
}

// The fixed part of a field entry; optional data follow it.
namespace Entry {
constexpr std::size_t Size = 0x1C, Field = 0x00, PictureLength = 0x01, Required = 0x02, LookupOptions = 0x03,
                      HasLookup = 0x04, HasMinimum = 0x0C, HasMaximum = 0x10, HasDefault = 0x14, HasPicture = 0x18;
}

// A lookup: the lookup table's name in the first 26 bytes, then leftovers.
constexpr std::size_t kLookupSize = 80;
constexpr std::size_t kLookupNameArea = 26;
constexpr std::uint8_t kFillAllFieldsBit = 0x01, kHelpBit = 0x02;

// Level-3 tables have files of this version: field entries only.
constexpr std::uint8_t kOldFormatVersion = 0x01;

// The file does not describe the table as it is now.
FormatError outOfStep(const std::string& detail)
{
    return FormatError(detail, FormatError::Kind::OutOfStep);
}

struct FieldType {
    std::uint8_t type = 0;
    std::uint8_t size = 0;
};

std::vector<FieldType> typesOf(const std::vector<FieldInfo>& fields)
{
    std::vector<FieldType> types;
    for (const FieldInfo& field : fields)
        types.push_back({field.type, field.size});
    return types;
}

// The footer's names follow an area of stored names whose size depends on
// the version: 79 bytes, or 261 from version 0x0C on.
constexpr std::size_t kOldNameArea = 79, kNameArea = 261;
constexpr std::uint8_t kLongNameVersion = 0x0C;

// The footer ends in the field names as they were when the file was written:
// a field renamed since makes the file one for another state of the table.
// Names laid out otherwise than docs/paradox-format.md (Validity file: footer)
// says are not compared.
void compareFooterNames(const ByteView& val, std::size_t nameStart, const TableHeader& table)
{
    std::size_t offset = nameStart + (table.version >= kLongNameVersion ? kNameArea : kOldNameArea);
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (offset >= val.size())
            return;
        const auto name = val.terminatedString(offset, val.size() - offset);
        if (!name)
            return;
        if (*name != table.fields[i].name)
            throw outOfStep("it names field " + std::to_string(i + 1) + " otherwise than the table does");
        offset += std::size_t(name->size()) + 1;
    }
}

// The footer repeats the table's fields as they were when the file was
// written: their count, ids and types.
std::vector<FieldType> readFooter(const ByteView& val, std::size_t offset, const TableHeader& table)
{
    const std::size_t count = val.u16(offset, "VAL footer");
    if (count != table.fields.size())
        throw outOfStep("it describes " + std::to_string(count) + " fields, the table has "
                        + std::to_string(table.fields.size()));
    // The names that end the footer run to the end of the file.
    const std::size_t nameBytes = val.u16(offset + 4, "VAL footer name length");
    const std::size_t ids = offset + 6;
    const std::size_t pairs = ids + 2 * count;
    if (pairs + 2 * count + nameBytes != val.size())
        throw FormatError("its footer does not end where the file does");
    std::vector<FieldType> types(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!table.fieldNumbers.empty() && val.u16(ids + 2 * i, "VAL field id") != table.fieldNumbers[i])
            throw outOfStep("its field ids do not match the table's");
        types[i] = {val.u8(pairs + 2 * i, "VAL field type"), val.u8(pairs + 2 * i + 1, "VAL field size")};
        // Its values are stored in the types it names: with another type
        // they would be read as something they are not.
        if (types[i].type != table.fields[i].type || types[i].size != table.fields[i].size)
            throw outOfStep("it gives field " + std::to_string(i + 1) + " another type or size than the table does");
    }
    compareFooterNames(val, pairs + 2 * count, table);
    return types;
}

std::vector<FieldChecks> walkEntries(const ByteView& val, std::size_t end, const std::vector<FieldType>& types,
                                     const NameDecoder& decoder)
{
    std::vector<FieldChecks> checks(types.size());
    const std::size_t entryCount = val.u8(Offset::EntryCount, "VAL entry count");
    std::size_t offset = Offset::FirstEntry;
    for (std::size_t entry = 0; entry < entryCount; ++entry) {
        if (offset + Entry::Size > end)
            throw FormatError("its entries run past their section");
        const std::size_t field = val.u8(offset + Entry::Field, "VAL field index");
        if (field >= types.size())
            throw FormatError("an entry names field " + std::to_string(field + 1) + ", which the table does not have");
        const bool hasMinimum = val.u32(offset + Entry::HasMinimum, "VAL minimum") != 0;
        const bool hasMaximum = val.u32(offset + Entry::HasMaximum, "VAL maximum") != 0;
        const bool hasDefault = val.u32(offset + Entry::HasDefault, "VAL default") != 0;
        const FieldType type = types[field];
        FieldChecks& check = checks[field];
        check.markedRequired = val.u8(offset + Entry::Required, "VAL required flag") != 0;
        if (isBlobType(type.type) && (hasMinimum || hasMaximum || hasDefault))
            break; // no layout is known for such values; what came before stands

        const ByteView section = val.first(end);
        std::size_t data = offset + Entry::Size;
        if (val.u32(offset + Entry::HasLookup, "VAL lookup") != 0) {
            const std::uint8_t options = val.u8(offset + Entry::LookupOptions, "VAL lookup options");
            section.require(data, kLookupSize, "VAL lookup");
            check.lookup = TableLookup{
                decoder.decode(section.cString(data, kLookupNameArea - 1, "a lookup table name")),
                bool(options & kFillAllFieldsBit), bool(options & kHelpBit)};
            data += kLookupSize;
        }
        const std::size_t valueSize = std::size_t(recordBytes(type.type, type.size));
        for (auto [present, value] : {std::pair{hasMinimum, &check.minimum}, std::pair{hasMaximum, &check.maximum},
                                      std::pair{hasDefault, &check.defaultValue}}) {
            if (!present)
                continue;
            *value = decodeRecordValue(section.slice(data, valueSize, "VAL value"), type.type, type.size, decoder);
            data += valueSize;
        }
        if (val.u32(offset + Entry::HasPicture, "VAL picture") != 0) {
            const std::size_t length = val.u8(offset + Entry::PictureLength, "VAL picture length");
            const ByteView picture = section.slice(data, length, "VAL picture");
            if (length == 0 || picture.u8(length - 1, "VAL picture") != 0)
                throw FormatError("a picture is not terminated");
            check.picture = decoder.decode(picture.first(length - 1).toByteArray());
            data += length;
        }
        offset = data;
    }
    return checks;
}

ValidityChecks decodeModernFile(const ByteView& val, const TableHeader& table, const NameDecoder& decoder)
{
    const std::size_t footer = val.u32(Offset::Footer, "VAL footer offset");
    const std::size_t integrity = val.u32(Offset::Integrity, "VAL integrity offset");
    const std::size_t bodyEnd = integrity != 0 ? integrity : footer;
    if (footer >= val.size() || bodyEnd > footer)
        throw FormatError("its section offsets lie outside the file");
    ValidityChecks checks;
    checks.status = ValidityStatus::Current;
    checks.fields = walkEntries(val, bodyEnd, readFooter(val, footer, table), decoder);
    if (integrity != 0) {
        try {
            decodeReferentialIntegrity(val, integrity, footer, decoder, checks);
        } catch (const FormatError& error) {
            checks.masters.clear();
            checks.details.clear();
            checks.masterKey.clear();
            checks.problem = QStringLiteral("its referential integrity cannot be read: %1").arg(error.what());
        }
    }
    return checks;
}

ValidityChecks unused(ValidityStatus status, const std::string& reason)
{
    ValidityChecks checks;
    checks.status = status;
    checks.problem = QString::fromStdString(reason);
    return checks;
}

} // namespace

ValidityChecks decodeValidityFile(const ByteView& val, const TableHeader& table, const NameDecoder& decoder)
{
    try {
        const std::uint8_t version = val.u8(Offset::Version, "VAL version");
        if (val.u8(Offset::ChangeCount, "VAL change count") != table.dataChangeCount)
            return unused(ValidityStatus::OutOfDate, "the table has changed since it was written");
        if (version == kOldFormatVersion) {
            ValidityChecks checks;
            checks.status = ValidityStatus::OldFormat;
            checks.fields = walkEntries(val, val.size(), typesOf(table.fields), decoder);
            return checks;
        }
        if (version != table.version)
            return unused(ValidityStatus::OutOfDate,
                          "it was written for a table of version " + std::to_string(version));
        return decodeModernFile(val, table, decoder);
    } catch (const FormatError& error) {
        const bool stale = error.kind() == FormatError::Kind::OutOfStep;
        return unused(stale ? ValidityStatus::OutOfDate : ValidityStatus::Damaged, error.what());
    }
}

} // namespace format
