/*
 * Assembles the description of a table from its parsed header and the files that accompany it. The
 * caller parses the header first and hands it back to decodeTable, which builds one name decoder
 * and shares it among the validity, field and index steps. Those steps depend on their order,
 * because field definitions take the validity data and the indexes are filled into the table last.
 */
#include "TableDecoder.h"

#include "FieldDefinitions.h"
#include "ValidityFile.h"

#include <algorithm>

namespace format {
namespace {

// Versions 3 and 4 are matched exactly and later ones by range: 5 to 9 give 4, 10 and 11 give 5,
// and from 12 on it is 7.
QString formatLevel(std::uint8_t version)
{
    if (version == 3)
        return QStringLiteral("3.0");
    if (version == 4)
        return QStringLiteral("3.5");
    if (version <= 9)
        return QStringLiteral("4");
    if (version <= 11)
        return QStringLiteral("5");
    return QStringLiteral("7");
}

TableProperties propertiesOf(const TableHeader& header, const NameDecoder& decoder)
{
    TableProperties properties;
    properties.version = header.version;
    properties.formatLevel = formatLevel(header.version);
    // This is the code page as the header states it; the effective one below may come from an
    // override, the language driver or the default.
    properties.codePage = header.codePage;
    properties.effectiveCodePage = decoder.codePage();
    properties.codePageSource = decoder.source();
    properties.codePageDecodable = decoder.decodable();
    properties.languageDriver = QString::fromLatin1(header.driverName);
    properties.blockSize = header.blockSizeKiB * 1024;
    properties.headerSize = header.headerSize;
    properties.recordSize = header.recordSize;
    properties.recordCount = header.recordCount;
    properties.usedBlocks = header.usedBlocks;
    properties.fileBlocks = header.fileBlocks;
    properties.firstBlock = header.firstBlock;
    properties.lastBlock = header.lastBlock;
    properties.keyed = header.primaryKeyFields > 0;
    properties.passwordProtected = header.passwordKey != 0;
    // The header keeps the last value handed out, and keeps it stale in
    // tables that no longer have an autoincrement field.
    const bool hasAutoIncrement = std::any_of(header.fields.begin(), header.fields.end(),
                                              [](const FieldInfo& field) { return field.type == FieldCode::AutoInc; });
    // The value is widened before 1 is added, so the sum is formed in 64 bits; a stored 41 gives
    // 42.
    if (hasAutoIncrement)
        properties.nextAutoIncrement = std::uint64_t(header.autoIncrement) + 1;
    return properties;
}

} // namespace

TableHeader decodeTableHeader(const FileHead& table)
{
    return parseHeader(ByteView(table.bytes), table.size, HeaderKind::Table);
}

Table decodeTable(const QString& tableName, const TableHeader& header, const CompanionBytes& companions,
                  IndexFaults faults, std::uint16_t codePage)
{
    // A codePage of 0 leaves the choice to the header; any other value overrides it for all names
    // decoded below.
    const NameDecoder decoder(header, codePage);
    Table table;
    table.name = tableName;
    table.properties = propertiesOf(header, decoder);
    for (const FieldInfo& field : header.fields)
        table.physicalFields.push_back({field.type, field.size});
    if (companions.validity) {
        table.validity = decodeValidityFile(ByteView(companions.validity->bytes), header, decoder);
        // Set after decoding, since the assignment above replaces the whole validity object.
        table.validity.fileName = companions.validity->fileName;
    }
    // Without a validity file, table.validity is still in its initial state here.
    table.fields = decodeFieldDefs(header, table.validity, decoder);
    decodeIndexes(header, companions.primaryIndexFile, companions.primaryIndexHead, companions.secondaryIndexes,
                  decoder, faults, table);
    table.companions.primaryIndex = companions.primaryIndexFile;
    table.companions.validity = companions.validity ? companions.validity->fileName : QString();
    table.companions.blob = companions.blobFile;
    // Lists every secondary index file given, whether or not decodeIndexes made a definition from
    // it.
    for (const NamedFileHead& index : companions.secondaryIndexes)
        table.companions.secondaryIndexes << index.fileName;
    return table;
}

} // namespace format
