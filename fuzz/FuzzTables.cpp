/*
 * Supplies the fuzz targets with a fixed keyed table and with a way to pack several files into one
 * input. The table's header bytes are built once and parsed once, on first use. splitTableInput
 * turns flat bytes into the files of a table and joinTableInput turns such files back into bytes,
 * both using the same record layout.
 */
#include "FuzzTables.h"

#include "tests/writer/ParadoxWriter.h"

namespace fuzz {
namespace {

enum Kind : unsigned char { TableFile = 0, Validity = 1, SingleFieldIndex = 2, NamedIndex = 3 };

void appendRecord(QByteArray& out, unsigned char kind, const QByteArray& bytes)
{
    // The length field has 16 bits, so longer content is cut to 65535 bytes. A length of 300 is
    // written as 44, then 1.
    const auto length = std::min<qsizetype>(bytes.size(), 0xFFFF);
    out += char(kind);
    out += char(length & 0xFF);
    out += char(length >> 8);
    out += bytes.left(length);
}

} // namespace

QByteArray keyedTableHeader()
{
    static const QByteArray bytes = [] {
        fixture::TableContents table;
        table.fileName = QStringLiteral("F.DB");
        table.fields = {{"Id", fixture::Type::Long, 4},
                        {"Name", fixture::Type::Alpha, 20},
                        {"When", fixture::Type::Timestamp, 8},
                        {"Note", fixture::Type::Memo, 20},
                        {"Auto", fixture::Type::AutoInc, 4}};
        table.primaryKeyFields = 1;
        return fixture::tableFiles(table).at(table.fileName);
    }();
    return bytes;
}

// The reference stays valid until the program ends, so callers may hold it across inputs.
const format::TableHeader& keyedTable()
{
    static const format::TableHeader header = format::parseHeader(
        format::ByteView(keyedTableHeader()), std::uint64_t(keyedTableHeader().size()), format::HeaderKind::Table);
    return header;
}

TableInput splitTableInput(const unsigned char* data, std::size_t size)
{
    TableInput input;
    std::size_t offset = 0;
    int named = 0, single = 1;
    while (offset + 3 <= size) {
        // Masking makes any byte a valid kind: 6 is read as 2.
        const unsigned char kind = data[offset] & 3;
        // A length beyond the end of the input is cut to what is left, so a damaged record still
        // yields a file. With 10 bytes left, a length of 500 gives 10.
        const std::size_t length = std::min<std::size_t>(data[offset + 1] | data[offset + 2] << 8, size - offset - 3);
        const QByteArray bytes(reinterpret_cast<const char*>(data + offset + 3), qsizetype(length));
        offset += 3 + length;
        switch (kind) {
        // A later table or validity record replaces an earlier one, while index records add up.
        case TableFile: input.table = bytes; break;
        case Validity: input.validity = bytes, input.hasValidity = true; break;
        case SingleFieldIndex:
            input.indexes.emplace_back(QStringLiteral("F.X%1").arg(single++, 2, 10, QLatin1Char('0')), bytes);
            break;
        default: input.indexes.emplace_back(QStringLiteral("F.XG%1").arg(named++), bytes); break;
        }
    }
    return input;
}

QByteArray joinTableInput(const TableInput& input)
{
    QByteArray out;
    appendRecord(out, TableFile, input.table);
    // The flag, not the size, decides, so an empty validity file survives as a record of length 0.
    if (input.hasValidity)
        appendRecord(out, Validity, input.validity);
    // Only the kind is taken from the name; splitTableInput numbers the files anew, from F.X01 and
    // F.XG0.
    for (const auto& [name, bytes] : input.indexes)
        appendRecord(out, name.contains(QLatin1String(".XG"), Qt::CaseInsensitive) ? NamedIndex : SingleFieldIndex,
                     bytes);
    return out;
}

} // namespace fuzz
