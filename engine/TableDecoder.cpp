/*
 * Turns a parsed table header, the optional validity bytes and the heads of index files into field
 * and index definitions. Fields come first, since index definitions refer to them by their final,
 * unique names. Index files are put in file-name order, decoded against the table's header, and
 * then ordered by creation sequence. A file that turns out to be no index becomes a note, while a
 * damaged one ends the whole call with an exception.
 */
#include "TableDecoder.h"

#include "CompanionFiles.h"
#include "FileNames.h"
#include "NameCollation.h"
#include "NameDecoder.h"
#include "SecondaryIndexFile.h"
#include "ValidityFile.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace paradox {
namespace {

// Gives the reported type and size. Types of fixed width report size 0, and a code with no case
// here becomes ftUnknown instead of raising an error.
std::pair<TFieldType, int> typeAndSize(const FieldInfo& field)
{
    using enum TFieldType;
    switch (field.type) {
    // A text or bytes field of length 0 is reported as ftUnknown.
    case FieldCode::Alpha: return field.size > 0 ? std::pair{ftString, int(field.size)} : std::pair{ftUnknown, 0};
    case FieldCode::Bytes: return field.size > 0 ? std::pair{ftBytes, int(field.size)} : std::pair{ftUnknown, 0};
    case FieldCode::Date: return {ftDate, 0};
    case FieldCode::Short: return {ftSmallint, 0};
    case FieldCode::Long: return {ftInteger, 0};
    case FieldCode::Money: return {ftCurrency, 0};
    case FieldCode::Number: return {ftFloat, 0};
    case FieldCode::Logical: return {ftBoolean, 0};
    case FieldCode::Time: return {ftTime, 0};
    case FieldCode::Timestamp: return {ftDateTime, 0};
    case FieldCode::AutoInc: return {ftAutoInc, 0};
    case FieldCode::Bcd: return {ftBCD, int(field.size)};
    // The stored size of the blob types includes the locator, so it is subtracted to leave the
    // rest.
    case FieldCode::Memo: return {ftMemo, field.size - kBlobLocatorSize};
    case FieldCode::Blob: return {ftBlob, field.size - kBlobLocatorSize};
    case FieldCode::FmtMemo: return {ftFmtMemo, field.size - kBlobLocatorSize};
    case FieldCode::Ole: return {ftParadoxOle, field.size - kBlobLocatorSize};
    case FieldCode::Graphic: return {ftGraphic, field.size - kBlobLocatorSize};
    default: return {ftUnknown, 0};
    }
}

// Within one table a repeated name is made unique as "name_1", "name_2", ...
std::vector<QString> uniqueNames(const std::vector<QString>& names)
{
    // The common case of plain ASCII names without repeats returns early and builds no set.
    const bool ascii = allPrintableAscii(names);
    if (ascii && !hasAsciiRepeats(names))
        return names;
    NameSet taken(ascii);
    // Names are only ever added, so the counters an earlier repeat of the same
    // name tried are still taken: go on from where it stopped.
    QHash<QString, int> nextCounter;
    std::vector<QString> unique;
    unique.reserve(names.size());
    for (const QString& name : names) {
        QString candidate = name;
        int counter = nextCounter.value(name, 1);
        // Generated names are entered in the set too, so a later field cannot collide with one: A,
        // A, A_1, A becomes A, A_1, A_1_1, A_2.
        while (!taken.insert(candidate))
            candidate = name + QLatin1Char('_') + QString::number(counter++);
        nextCounter.insert(name, counter);
        unique.push_back(candidate);
    }
    return unique;
}

// Sort key of an index file: .Xnn by its number, then .XGn by its suffix.
std::pair<int, int> indexFileOrder(const QString& fileName)
{
    // Upper case makes the order independent of the file name's letter case. "X0A" gives {0, 10}
    // and "XG3" gives {1, 51}, 51 being the character code of "3".
    const QString extension = extensionOf(fileName).toUpper();
    if (companionKind(extension) == CompanionKind::SingleFieldIndex)
        return {0, extension.mid(1).toInt(nullptr, 16)};
    return {1, extension.at(2).unicode()};
}

TIndexDef primaryIndex(const TableHeader& header, const TFieldDefs& fields)
{
    // The key is the leading run of fields: with primaryKeyFields 2, it is fields 0 and 1. The
    // count must not exceed the number of fields, as the access is unchecked.
    QStringList keyNames;
    for (int i = 0; i < header.primaryKeyFields; ++i)
        keyNames << fields[std::size_t(i)].Name;
    return TIndexDef{QString(), keyNames.join(QLatin1Char(';')),
                     TIndexOptions{TIndexOption::ixPrimary, TIndexOption::ixUnique}};
}

TIndexDef secondaryIndex(const SecondaryIndex& index, const TFieldDefs& fields, const NameDecoder& decoder)
{
    QStringList keyNames;
    // Key positions count from 1, so position 1 is fields[0]; a position of 0 would index out of
    // range.
    for (int position : index.keyPositions)
        keyNames << fields[std::size_t(position - 1)].Name;
    // An index without a stored name takes that of its first key field, which requires at least
    // one key position.
    const QString name = index.storedName.isEmpty() ? keyNames.first() : decoder.decode(index.storedName);
    return TIndexDef{name, keyNames.join(QLatin1Char(';')), index.options};
}

TFieldDefs fieldDefs(const TableHeader& header, const std::optional<QByteArray>& validity)
{
    const std::vector<bool> required = validity ? requiredFields(ByteView(*validity), header) : std::vector<bool>{};
    const NameDecoder decoder(header);
    std::vector<QString> decoded;
    decoded.reserve(header.fields.size());
    for (const FieldInfo& field : header.fields)
        decoded.push_back(decoder.decode(field.name));
    // One name comes back per field in the same order, so names[i] belongs to header field i.
    const std::vector<QString> names = uniqueNames(decoded);

    TFieldDefs fields;
    fields.reserve(header.fields.size());
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const auto [type, size] = typeAndSize(header.fields[i]);
        TFieldDef def;
        def.Name = names[i];
        def.DataType = type;
        def.Size = size;
        // The list is empty without a validity file and may be shorter than the fields; fields
        // past its end are not required.
        def.Required = i < required.size() && required[i];
        def.FieldNo = int(i) + 1;
        fields.push_back(std::move(def));
    }
    return fields;
}

TIndexDefs indexDefs(const TableHeader& header, const TFieldDefs& fields, const std::vector<NamedFileHead>& indexFiles,
                     QStringList& notes)
{
    TIndexDefs indexes;
    if (header.primaryKeyFields > 0)
        indexes.push_back(primaryIndex(header, fields));

    // Sorting pointers leaves the caller's vector as it is and copies no header bytes.
    std::vector<const NamedFileHead*> byFileName;
    for (const NamedFileHead& file : indexFiles)
        byFileName.push_back(&file);
    std::sort(byFileName.begin(), byFileName.end(), [](const NamedFileHead* a, const NamedFileHead* b) {
        return indexFileOrder(a->fileName) < indexFileOrder(b->fileName);
    });

    const NameDecoder decoder(header);
    // Each definition is paired with its creation sequence, which the definition itself does not
    // carry.
    std::vector<std::pair<std::uint16_t, TIndexDef>> secondaries;
    for (const NamedFileHead* file : byFileName) {
        try {
            const auto index = decodeSecondaryIndex(ByteView(file->head.bytes), file->head.size, header);
            if (index)
                secondaries.emplace_back(index->creationSequence, secondaryIndex(*index, fields, decoder));
            else
                notes << file->fileName + QStringLiteral(": not a Paradox index file; left out");
        } catch (const FormatError& error) {
            // Raised again with the file name, since the original error does not say which of the
            // files was being decoded.
            throw FormatError("index file " + file->fileName.toStdString() + ": " + error.what());
        }
    }
    // The engine lists the newest index first; equal words keep file-name order.
    std::stable_sort(secondaries.begin(), secondaries.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& secondary : secondaries)
        indexes.push_back(std::move(secondary.second));
    return indexes;
}

} // namespace

TableHeader decodeTableHeader(const FileHead& table)
{
    return parseHeader(ByteView(table.bytes), table.size, HeaderKind::Table);
}

TTable decodeTable(const QString& tableName, const TableHeader& header, const std::optional<QByteArray>& validity,
                   const std::vector<NamedFileHead>& indexFiles)
{
    TTable table;
    table.TableName = tableName;
    table.fields = fieldDefs(header, validity);
    // Needs table.fields filled by the line before, and adds its notes directly to the table.
    table.indexes = indexDefs(header, table.fields, indexFiles, table.notes);
    return table;
}

} // namespace paradox
