// The referential-integrity section of a validity file: the links in which
// the table is the detail, then, when it is a master, its key and the links
// of its detail tables.
#include "ValidityFile.h"

#include <string>

namespace format {
namespace {

// One link of this table (as detail) to a master.
namespace Link {
// Offsets count from the start of the link. Each of the two field lists has room for sixteen
// 2-byte numbers, and the second ends exactly at Size.
constexpr std::size_t Size = 0x1E0, Name = 0x000, Index = 0x040, MasterTable = 0x0D4, UpdateRule = 0x19A,
                      FieldCount = 0x19E, DetailFields = 0x1A0, MasterFields = 0x1C0;
}

// The zero-padded areas that hold names.
constexpr std::size_t kLinkNameArea = 0x40, kTableNameArea = 0x72, kIndexNameArea = 0x72, kDetailTableNameArea = 0x52;

// The master block after the links.
namespace Master {
// Offsets count from the master flag, which is the first two bytes of the block.
constexpr std::size_t KeyCount = 0x96, KeyFields = 0x98, DetailCount = 0xB8, FirstDetail = 0xBA;
}

// One detail link as the master records it.
namespace Dependent {
constexpr std::size_t Size = 0x12A, Name = 0x000, DetailTable = 0x040, Index = 0x092, DetailFields = 0x10A;
}

// The limit is the room in each field list: a seventeenth detail field at 0x1A0 + 32 would already
// be the first master field at 0x1C0.
constexpr std::size_t kMaxLinkFields = 16;

// The length passed on is one less than the area, which leaves its last byte for the terminating
// zero.
QString name(const ByteView& val, std::size_t offset, std::size_t area, const NameDecoder& decoder, const char* what)
{
    return decoder.decode(val.cString(offset, area - 1, what));
}

// Checks the count before positions() relies on it, so that a list is never read beyond its
// sixteen slots.
std::size_t linkFieldCount(const ByteView& val, std::size_t offset)
{
    const std::size_t count = val.u16(offset, "link field count");
    if (count < 1 || count > kMaxLinkFields)
        throw FormatError("a link of " + std::to_string(count) + " fields");
    return count;
}

// Reads 1-based field numbers of two bytes each; 0 and numbers above 255 are refused.
std::vector<int> positions(const ByteView& val, std::size_t offset, std::size_t count)
{
    std::vector<int> result;
    for (std::size_t i = 0; i < count; ++i) {
        const int position = val.u16(offset + 2 * i, "link field");
        if (position < 1 || position > 255)
            throw FormatError("a link names field number " + std::to_string(position));
        result.push_back(position);
    }
    return result;
}

UpdateRule updateRule(const ByteView& val, std::size_t offset)
{
    switch (val.u32(offset, "update rule")) {
    case 0: return UpdateRule::Prohibit;
    case 1: return UpdateRule::Cascade;
    default: throw FormatError("an update rule is neither prohibit nor cascade");
    }
}

} // namespace

// Walks the section from its link count at start through the links and the master block to the
// footer. Entries are added to checks as they are read, so those before a damaged one are already
// there when FormatError is raised.
void decodeReferentialIntegrity(const ByteView& val, std::size_t start, std::size_t footer, const NameDecoder& decoder,
                                ValidityChecks& checks)
{
    // Cutting the view at the footer keeps footer bytes from being read as links when a count is
    // too large.
    const ByteView section = val.first(footer);
    const std::size_t linkCount = section.u16(start, "link count");
    for (std::size_t i = 0; i < linkCount; ++i) {
        // Links follow the two-byte count without gaps: with start at 0x100, link 0 is at 0x102
        // and link 1 at 0x2E2.
        const std::size_t link = start + 2 + i * Link::Size;
        section.require(link, Link::Size, "a link");
        const std::size_t fields = linkFieldCount(section, link + Link::FieldCount);
        checks.masters.push_back(
            {name(section, link + Link::Name, kLinkNameArea, decoder, "a link name"),
             name(section, link + Link::MasterTable, kTableNameArea, decoder, "a master table name"),
             positions(section, link + Link::DetailFields, fields),
             positions(section, link + Link::MasterFields, fields),
             name(section, link + Link::Index, kIndexNameArea, decoder, "a link index name"),
             updateRule(section, link + Link::UpdateRule)});
    }
    const std::size_t masterBlock = start + 2 + linkCount * Link::Size;
    // A table that is no master has only the two-byte flag here.
    std::size_t end = masterBlock + 2;
    switch (section.u16(masterBlock, "master flag")) {
    case 0: break;
    case 1: {
        // This count serves the detail links too: they store no count of their own, as each has
        // one detail field for each key field.
        const std::size_t keyFields = linkFieldCount(section, masterBlock + Master::KeyCount);
        checks.masterKey = positions(section, masterBlock + Master::KeyFields, keyFields);
        const std::size_t detailCount = section.u16(masterBlock + Master::DetailCount, "detail count");
        for (std::size_t j = 0; j < detailCount; ++j) {
            const std::size_t detail = masterBlock + Master::FirstDetail + j * Dependent::Size;
            section.require(detail, Dependent::Size, "a detail link");
            checks.details.push_back(
                {name(section, detail + Dependent::Name, kLinkNameArea, decoder, "a link name"),
                 name(section, detail + Dependent::DetailTable, kDetailTableNameArea, decoder, "a detail table name"),
                 positions(section, detail + Dependent::DetailFields, keyFields),
                 name(section, detail + Dependent::Index, kIndexNameArea, decoder, "a link index name")});
        }
        // Two detail links, for example, end the block at 0xBA + 2 * 0x12A = 0x30E from its start.
        end = masterBlock + Master::FirstDetail + detailCount * Dependent::Size;
        break;
    }
    default: throw FormatError("the master flag is neither 0 nor 1");
    }
    // The counts must account for every byte up to the footer; a wrong count or left-over data
    // shows up here.
    if (end != footer)
        throw FormatError("the section does not end where the footer starts");
}

} // namespace format
