/*
 * Builds the files of a Paradox table in memory from one TableContents and then saves them.
 * tableFiles has writeRecords lay out the records, because the block count, the chain ends and any
 * blob file come from that step, and patches those numbers into the header from tableHeader. Table
 * and index headers share one routine, header, driven by a HeaderLayout that each caller fills.
 * Index files consist of a header alone, and the validity file is added only when asked for. Only
 * writeTable touches the disk.
 */
#include "ParadoxWriter.h"

#include "LittleEndian.h"
#include "RecordWriter.h"

#include "engine/format/PasswordChecksum.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace fixture {
namespace {

constexpr std::uint8_t kChangeCount = 7;

// Drops the text after the last dot, so ORDERS.DB gives ORDERS and A.B.DB gives A.B. A name
// without a dot gives an empty string.
QString baseName(const TableContents& table)
{
    return table.fileName.section(QLatin1Char('.'), 0, -2);
}

// The parts of a header that differ between a table file and an index file; what both share is
// read from TableContents.
struct HeaderLayout {
    std::uint8_t fileType = 0;
    std::vector<Field> fields;
    std::vector<std::uint16_t> fieldNumbers;
    int primaryKeyFields = 0;
    std::uint8_t firstKeyField = 0;
    std::uint8_t optionBits = 0;
    QByteArray indexName;
    std::uint32_t passwordKey = 0;
    std::uint16_t creationSequence = 0;
};

QByteArray header(const TableContents& table, const HeaderLayout& layout)
{
    const bool modern = table.version >= 5;
    const int start = modern ? 0x78 : 0x58;
    const int n = int(layout.fields.size());
    const int nameArea = table.version >= 0x0C ? 261 : 79;

    QByteArray variable;
    for (const Field& field : layout.fields)
        variable += char(field.type), variable += char(field.size);
    variable += QByteArray(4 + 4 * n, '\0');
    QByteArray storedName = table.fileName.toLatin1().left(nameArea - 1);
    variable += storedName + QByteArray(nameArea - storedName.size(), '\0');
    for (const Field& field : layout.fields)
        variable += field.name + '\0';
    // Taken before the field numbers are appended, so it is where they begin. With version 0x0C
    // and a single field named A, the part so far is 2 + 8 + 261 + 2 = 273 bytes, which puts the
    // numbers at 120 + 273 = 393; the header stores this less 0x58, as 305.
    const int arrayOffset = start + int(variable.size());
    int indexNameOffset = 0;
    if (modern) {
        for (std::uint16_t number : layout.fieldNumbers)
            variable += char(number & 0xFF), variable += char(number >> 8);
        variable += table.driverName + '\0';
        if (!layout.indexName.isEmpty()) {
            indexNameOffset = start + int(variable.size());
            variable += layout.indexName + '\0';
        }
    }
    const int used = start + int(variable.size());
    // Modern headers fill whole steps of 2048 bytes: 500 used bytes give 2048, and 2049 give 4096.
    // Older ones end one byte after their content.
    const int headerSize = modern ? ((used + 2047) / 2048) * 2048 : used + 1;

    QByteArray bytes(headerSize, '\0');
    int recordSize = 0;
    for (const Field& field : layout.fields)
        recordSize += recordBytes(field);
    put16(bytes, 0x00, std::uint16_t(recordSize));
    put16(bytes, 0x02, std::uint16_t(headerSize));
    bytes[0x04] = char(layout.fileType);
    bytes[0x05] = char(table.blockSizeKiB);
    put16(bytes, 0x12, layout.creationSequence);
    bytes[0x15] = char(layout.firstKeyField);
    put16(bytes, 0x21, std::uint16_t(n));
    put16(bytes, 0x23, std::uint16_t(layout.primaryKeyFields));
    bytes[0x2E] = char(kChangeCount);
    bytes[0x39] = char(table.version);
    bytes[0x55] = char(layout.optionBits);
    if (modern) {
        put32(bytes, 0x25, 0xFF00FF00);
        put16(bytes, 0x58, std::uint16_t(0x0100 + table.version));
        put16(bytes, 0x5A, std::uint16_t(0x0100 + table.version));
        put32(bytes, 0x5C, layout.passwordKey);
        put16(bytes, 0x64, std::uint16_t(n + 1));
        put16(bytes, 0x66, std::uint16_t(arrayOffset - 0x58));
        put16(bytes, 0x68, std::uint16_t(indexNameOffset ? indexNameOffset - 0x58 : 0));
        put16(bytes, 0x6A, table.codePage);
    } else {
        put32(bytes, 0x25, layout.passwordKey);
    }
    // Replaces as many bytes as it inserts, so the size stored at 0x02 stays true. In both layouts
    // the area begins past the last fixed field.
    bytes.replace(start, variable.size(), variable);
    return bytes;
}

QByteArray tableHeader(const TableContents& table)
{
    HeaderLayout layout;
    layout.fileType = table.primaryKeyFields > 0 ? 0 : 2;
    layout.fields = table.fields;
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        layout.fieldNumbers.push_back(std::uint16_t(i + 1));
    layout.primaryKeyFields = table.primaryKeyFields;
    layout.passwordKey = format::passwordChecksum(table.password);
    return header(table, layout);
}

// Describes the index like a table of its own: the indexed fields first, then those that lead back
// to the record. In a table with one key field, a maintained index on field 3 gets the fields 3, 1
// and Blk Num, the numbers 3, 2, 3 and two key fields.
QByteArray indexHeader(const TableContents& table, const SecondaryIndex& index)
{
    HeaderLayout layout;
    const bool named = !index.name.isEmpty();
    layout.fileType = named ? (index.maintained ? 8 : 6) : (index.maintained ? 5 : 3);
    // Set on the number of each indexed field, so a descending field 3 becomes 0x8003; the fields
    // appended later go without it.
    const std::uint16_t descending = (index.optionBits & IndexBits::Descending) ? 0x8000 : 0;
    for (int position : index.positions) {
        layout.fields.push_back(table.fields.at(std::size_t(position - 1)));
        layout.fieldNumbers.push_back(std::uint16_t(position) | descending);
    }
    // Maintained indexes of keyed tables end in the table's key; every other
    // index ends in a record locator.
    if (index.maintained && table.primaryKeyFields > 0) {
        for (int i = 0; i < table.primaryKeyFields; ++i)
            layout.fields.push_back(table.fields.at(std::size_t(i)));
        layout.fields.push_back({"Blk Num", Type::Short, 2});
    } else {
        layout.fields.push_back({"Tup No", Type::Long, 4});
        layout.fields.push_back({"Blk Num", Type::Short, 2});
        layout.fields.push_back({"Tup Offset", Type::Short, 2});
    }
    // Appended fields are numbered by their place in the index, not in the table.
    while (layout.fieldNumbers.size() < layout.fields.size())
        layout.fieldNumbers.push_back(std::uint16_t(layout.fieldNumbers.size() + 1));
    layout.primaryKeyFields = int(layout.fields.size()) - 1;
    layout.firstKeyField = std::uint8_t(index.positions.at(0));
    layout.optionBits = index.optionBits;
    layout.indexName = index.name;
    layout.creationSequence = index.creationSequence;
    return header(table, layout);
}

// Pads with NULs or cuts to exactly size bytes, so that fixed-size entries keep their length when
// the result replaces a range. A name that fills the area has no NUL after it.
QByteArray nameArea(const QByteArray& name, int size)
{
    return name.leftJustified(size, '\0', true);
}

// Has room for 16 positions of two bytes, and callers must not pass more. Unused slots stay 0.
QByteArray positionArray(const std::vector<int>& positions)
{
    QByteArray array(32, '\0');
    for (std::size_t i = 0; i < positions.size(); ++i)
        put16(array, int(2 * i), std::uint16_t(positions[i]));
    return array;
}

// An entry is 0x1C fixed bytes followed by the values that exist. It stores no offsets, so the
// values are appended in the order of their marker words: lookup table, minimum, maximum, default,
// picture.
QByteArray validityEntry(const TableContents& table, const ValidityCheck& check)
{
    const Field& field = table.fields.at(std::size_t(check.field));
    const QByteArray defaultValue = !check.defaultValue.isEmpty() ? check.defaultValue
        : check.hasDefault                                        ? QByteArray(recordBytes(field), 'd')
                                                                  : QByteArray();
    QByteArray entry(0x1C, '\0');
    entry[0] = char(check.field);
    entry[2] = char(check.required ? 0x01 : 0x00);
    QByteArray data;
    if (!check.lookupTable.isEmpty()) {
        entry[3] = char(check.lookupOptions);
        put32(entry, 0x04, 0x0012EED0);
        data += nameArea(check.lookupTable, 26) + QByteArray(54, '\x5a');
    }
    const std::pair<int, const QByteArray*> values[] = {
        {0x0C, &check.minimum}, {0x10, &check.maximum}, {0x14, &defaultValue}};
    for (const auto& [presence, value] : values) {
        if (value->isEmpty())
            continue;
        put32(entry, presence, 0x6BE4BCEC);
        data += *value;
    }
    if (!check.picture.isEmpty()) {
        // The length counts the NUL and has one byte, so a picture can have at most 254
        // characters.
        entry[1] = char(check.picture.size() + 1);
        put32(entry, 0x18, 0x8320F55C);
        data += check.picture + '\0';
    }
    return entry + data;
}

QByteArray integritySection(const TableContents& table)
{
    QByteArray section(2, '\0');
    put16(section, 0, std::uint16_t(table.masters.size()));
    for (const ReferenceToMaster& link : table.masters) {
        QByteArray entry(0x1E0, '\0');
        entry.replace(0x000, 0x40, nameArea(link.name, 0x40));
        entry.replace(0x040, 0x72, nameArea(link.index, 0x72));
        entry.replace(0x0D4, 0x72, nameArea(link.masterTable, 0x72));
        put32(entry, 0x19A, link.cascade ? 1 : 0);
        put16(entry, 0x19E, std::uint16_t(link.detailFields.size()));
        entry.replace(0x1A0, 32, positionArray(link.detailFields));
        entry.replace(0x1C0, 32, positionArray(link.masterFields));
        section += entry;
    }
    QByteArray master(2, '\0');
    if (!table.details.empty()) {
        std::vector<int> key;
        for (int i = 1; i <= table.primaryKeyFields; ++i)
            key.push_back(i);
        master = QByteArray(0xBA, '\0');
        put16(master, 0x00, 1);
        put16(master, 0x96, std::uint16_t(key.size()));
        master.replace(0x98, 32, positionArray(key));
        put16(master, 0xB8, std::uint16_t(table.details.size()));
        for (const ReferenceFromDetail& link : table.details) {
            QByteArray entry(0x12A, '\0');
            entry.replace(0x000, 0x40, nameArea(link.name, 0x40));
            entry.replace(0x040, 0x52, nameArea(link.detailTable, 0x52));
            entry.replace(0x092, 0x72, nameArea(link.index, 0x72));
            entry.replace(0x10A, 32, positionArray(link.detailFields));
            master += entry;
        }
    }
    return section + master;
}

QByteArray validityFile(const TableContents& table)
{
    QByteArray body(0x35, '\0');
    body[0] = char(kChangeCount);
    body[1] = char(table.version);
    body[2] = char(table.validity.size());
    for (const ValidityCheck& check : table.validity)
        body += validityEntry(table, check);
    if (!table.masters.empty() || !table.details.empty()) {
        // Must be set before the section is appended, as the size so far is the section's offset.
        // Without links the field stays 0.
        put32(body, 0x0D, std::uint32_t(body.size()));
        body += integritySection(table);
    }
    // Comes after the optional section, since this is the offset of the footer.
    put32(body, 0x09, std::uint32_t(body.size()));
    const int n = int(table.fields.size());
    // The area in front of the field names stays blank here, and the footer stores the size of
    // both together: fields A and BC at version 0x0C give 261 + 2 + 3 = 266.
    QByteArray names(table.version >= 0x0C ? 261 : 79, '\0');
    for (const Field& field : table.fields)
        names += field.name + '\0';
    QByteArray footer(6, '\0');
    put16(footer, 0, std::uint16_t(n));
    put16(footer, 2, std::uint16_t(table.primaryKeyFields));
    put16(footer, 4, std::uint16_t(names.size()));
    for (int i = 0; i < n; ++i)
        footer += char(i + 1), footer += '\0';
    for (const Field& field : table.fields)
        footer += char(field.type), footer += char(field.size);
    return body + footer + names;
}

// The file name of the n-th secondary index of the table (.Xnn or .XGn).
QString indexFileName(const TableContents& table, std::size_t index)
{
    const SecondaryIndex& secondary = table.indexes.at(index);
    // Uses the first field's position in two hex digits, so field 10 gives .X0A. Unnamed indexes
    // of one table need different first fields, or they end up under the same name.
    if (secondary.name.isEmpty())
        return baseName(table)
            + QStringLiteral(".X%1").arg(secondary.positions.at(0), 2, 16, QLatin1Char('0')).toUpper();
    int named = 0;
    for (std::size_t i = 0; i < index; ++i)
        named += table.indexes[i].name.isEmpty() ? 0 : 1;
    return baseName(table) + QStringLiteral(".XG%1").arg(named);
}

} // namespace

std::map<QString, QByteArray> tableFiles(const TableContents& table)
{
    std::map<QString, QByteArray> files;
    const WrittenRecords written = writeRecords(table);
    QByteArray tableFile = tableHeader(table);
    put32(tableFile, 0x06, std::uint32_t(table.records.size()));
    put16(tableFile, 0x0A, written.blockCount);
    put16(tableFile, 0x0C, written.blockCount);
    put16(tableFile, 0x0E, written.firstBlock);
    put16(tableFile, 0x10, written.lastBlock);
    files[table.fileName] = tableFile + written.blocks;
    if (!written.blobFile.isEmpty())
        files[baseName(table) + QStringLiteral(".MB")] = written.blobFile;
    for (std::size_t i = 0; i < table.indexes.size(); ++i)
        files[indexFileName(table, i)] = indexHeader(table, table.indexes[i]);
    if (table.writeValidity)
        files[baseName(table) + QStringLiteral(".VAL")] = validityFile(table);
    return files;
}

void writeTable(const QString& directory, const TableContents& table)
{
    QDir().mkpath(directory);
    // The contents of every file are built before the first one is opened. A failure midway throws
    // and leaves the files already written in place.
    for (const auto& [name, bytes] : tableFiles(table)) {
        QFile file(directory + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write fixture file " + name.toStdString());
    }
}

} // namespace fixture
