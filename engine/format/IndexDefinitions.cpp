/*
 * Builds a table's list of indexes from its header and the heads of its index files, adding to the
 * Table passed in. The primary index goes first, then the secondary ones. An entry is added to
 * table.indexes and table.indexFiles together, so that equal positions describe the same index.
 * table.fields has to be filled beforehand, because key names are looked up there.
 */
#include "IndexDefinitions.h"

#include "PrimaryIndexFile.h"
#include "SecondaryIndexFile.h"

#include "engine/FileNames.h"

#include <QStringList>
#include <algorithm>

namespace format {
namespace {

// Sort key of an index file: .Xnn by its number, then .XGn by its suffix.
std::pair<int, int> indexFileOrder(const QString& fileName)
{
    // X0F gives {0, 15} and XG0 gives {1, 48}, the code of the character 0, so numbered files sort
    // before the XG ones. Reading the third character requires a name already known to be an index
    // file's.
    const QStringView extension = extensionView(fileName);
    if (companionKind(extension) == CompanionKind::SingleFieldIndex)
        return {0, extension.mid(1).toInt(nullptr, 16)};
    return {1, extension.at(2).toUpper().unicode()};
}

TIndexDef primaryIndex(const TableHeader& header, const TFieldDefs& fields)
{
    QStringList keyNames;
    // The primary key is made of the table's first fields, so their count is enough to name them.
    // The count must not exceed the number of fields, as the lookup is unchecked.
    for (int i = 0; i < header.primaryKeyFields; ++i)
        keyNames << fields[std::size_t(i)].Name;
    return TIndexDef{QString(), keyNames.join(QLatin1Char(';')),
                     TIndexOptions{TIndexOption::ixPrimary, TIndexOption::ixUnique}};
}

TIndexDef secondaryIndex(const SecondaryIndex& index, const TFieldDefs& fields, const NameDecoder& decoder)
{
    QStringList keyNames;
    for (int position : index.keyPositions)
        keyNames << fields[std::size_t(position - 1)].Name;
    // An index without a stored name takes that of its first key field, so it must have at least
    // one. Key positions count from 1, hence the subtraction above.
    const QString name = index.storedName.isEmpty() ? keyNames.first() : decoder.decode(index.storedName);
    return TIndexDef{name, keyNames.join(QLatin1Char(';')), index.options};
}

// Keeps an index's definition and file together while they are sorted by creation sequence.
struct Secondary {
    std::uint16_t creationSequence;
    TIndexDef definition;
    IndexFile file;
};

} // namespace

void decodeIndexes(const TableHeader& header, const QString& primaryIndexFile,
                   const std::optional<FileHead>& primaryIndexHead, const std::vector<NamedFileHead>& indexFiles,
                   const NameDecoder& decoder, IndexFaults faults, Table& table)
{
    if (header.primaryKeyFields > 0) {
        table.indexes.push_back(primaryIndex(header, table.fields));
        // Without a head for the primary index file the second value stays empty, which is
        // distinct from false, the answer for a file found out of step.
        table.indexFiles.push_back(
            {primaryIndexFile,
             primaryIndexHead ? std::optional(primaryIndexInStep(*primaryIndexHead, header)) : std::nullopt});
    }

    std::vector<const NamedFileHead*> byFileName;
    for (const NamedFileHead& file : indexFiles)
        byFileName.push_back(&file);
    std::sort(byFileName.begin(), byFileName.end(), [](const NamedFileHead* a, const NamedFileHead* b) {
        return indexFileOrder(a->fileName) < indexFileOrder(b->fileName);
    });

    std::vector<Secondary> secondaries;
    for (const NamedFileHead* file : byFileName) {
        // Each file has its own try, so when faults are collected a bad file costs only its own
        // index and the loop goes on.
        try {
            const auto index = decodeSecondaryIndex(ByteView(file->head.bytes), file->head.size, header);
            if (!index) {
                table.leftOut.push_back({table.name, file->fileName, LeftOutFile::Kind::NotAnIndex,
                                         QStringLiteral("not a Paradox index file")});
                continue;
            }
            // The file counts as in step only when it carries the same data change count as the
            // table's header.
            secondaries.push_back({index->creationSequence,
                                   secondaryIndex(*index, table.fields, decoder),
                                   {file->fileName, index->dataChangeCount == header.dataChangeCount}});
        } catch (const FormatError& error) {
            if (faults == IndexFaults::Raise)
                throw FormatError("index file " + file->fileName.toStdString() + ": " + error.what());
            table.problems.push_back({file->fileName, error.kind(), QString::fromStdString(error.what())});
        }
    }
    // The engine lists the newest index first; equal words keep file-name order.
    std::stable_sort(secondaries.begin(), secondaries.end(),
                     [](const Secondary& a, const Secondary& b) { return a.creationSequence > b.creationSequence; });
    for (Secondary& secondary : secondaries) {
        table.indexes.push_back(std::move(secondary.definition));
        table.indexFiles.push_back(std::move(secondary.file));
    }
}

} // namespace format
