#include "TableReader.h"

#include "EngineError.h"
#include "FileNames.h"
#include "NameCollation.h"
#include "Session.h"

#include "engine/ParallelWork.h"
#include "engine/folder/DatabaseListing.h"
#include "engine/folder/ForeignFiles.h"
#include "engine/format/TableDecoder.h"

#include <algorithm>
#include <exception>
#include <optional>

using namespace folder;

namespace {

// No validity file comes near this; a larger one is not what its name says.
constexpr qint64 kMaxValiditySize = 16 * 1024 * 1024;

// Tables read side by side before they are handed on.
constexpr qsizetype kTablesPerBatch = 256;

TableReadHook& tableReadHook()
{
    static TableReadHook hook;
    return hook;
}

std::string fileMessage(const char* kind, const QString& fileName, const std::exception& error)
{
    return std::string(kind) + " " + fileName.toStdString() + ": " + error.what();
}

// The head of a .PX file, which is judged, never trusted: one that cannot be
// read is as good as none that fits.
format::FileHead primaryIndexHead(const DatabaseDirectory& directory, const DirectoryEntry& file)
{
    try {
        return directory.readHeader(file);
    } catch (const FormatError&) {
        return {};
    }
}

// What a protected table's password key is checked with: at once where the
// table is read on the session's own thread, afterwards where it is read on
// another.
using PasswordCheck = std::function<void(std::uint32_t key)>;

// Reads the files of one table; FormatError names the file at fault.
Table readTableFiles(const PasswordCheck& checkPassword, const DatabaseDirectory& directory, const TableFiles& files,
                     const TableReadOptions& options)
{
    using namespace format;
    const FileHead head = directory.readHeader(*files.table);
    if (const auto kind = foreignFileKind(head.bytes))
        throw NotATable(files.name, *kind + QStringLiteral(", not a Paradox table"));
    const TableHeader header = decodeTableHeader(head);
    if (header.passwordKey != 0)
        checkPassword(header.passwordKey);

    std::vector<LeftOutFile> leftOut;
    const auto leaveOut = [&](LeftOutFile::Kind kind, const QString& fileName, const QString& why) {
        leftOut.push_back({files.name, fileName, kind, why});
    };
    CompanionBytes companions;
    for (const DirectoryEntry* companion : files.companions) {
        const DirectoryEntry& file = *companion;
        const QString fileName = file.name();
        const CompanionKind kind = companionKind(extensionView(fileName));
        try {
            switch (kind) {
            case CompanionKind::None: break;
            case CompanionKind::Blobs: companions.blobFile = fileName; break;
            case CompanionKind::ValidityChecks:
                companions.validity = NamedFile{fileName, directory.readWhole(file, kMaxValiditySize)};
                break;
            case CompanionKind::PrimaryIndex:
                companions.primaryIndexFile = fileName;
                if (options.judgePrimaryIndex)
                    companions.primaryIndexHead = primaryIndexHead(directory, file);
                break;
            case CompanionKind::SingleFieldIndex:
            case CompanionKind::NamedIndex: {
                NamedFileHead index{fileName, directory.readHeader(file)};
                if (index.head.size == 0)
                    leaveOut(LeftOutFile::Kind::EmptyFile, fileName,
                             QStringLiteral("an empty file, not an index file"));
                else if (const auto foreign = foreignFileKind(index.head.bytes))
                    leaveOut(LeftOutFile::Kind::ForeignFile, fileName,
                             *foreign + QStringLiteral(", not an index file"));
                else
                    companions.secondaryIndexes.push_back(std::move(index));
                break;
            }
            }
        } catch (const NotARegularFile& error) {
            leaveOut(LeftOutFile::Kind::NotAFile, fileName, QString::fromStdString(error.what()));
        } catch (const FileMissing&) {
            leaveOut(LeftOutFile::Kind::Removed, fileName, QStringLiteral("removed since the folder was listed"));
        } catch (const FormatError& error) {
            throw FormatError(
                fileMessage(kind == CompanionKind::ValidityChecks ? "validity file" : "index file", fileName, error));
        }
    }
    Table table = decodeTable(files.name, header, companions, options.indexFaults,
                              options.codePages.forTable(files.name));
    table.leftOut.insert(table.leftOut.end(), std::make_move_iterator(leftOut.begin()),
                         std::make_move_iterator(leftOut.end()));
    // Only a lenient read is after faults, and a read that must find the
    // whole file; the others do without the extra look at each table file.
    if (options.indexFaults == IndexFaults::Collect || options.requireWholeFile)
        table.properties.fileLength = directory.fileLength(*files.table);
    if (options.requireWholeFile && table.properties.fileLength) {
        const TableProperties& counts = table.properties;
        const std::uint64_t counted = counts.countedFileLength();
        if (*counts.fileLength < counted)
            throw FormatError("the file is cut short: its header counts " + std::to_string(counts.fileBlocks)
                              + " blocks of " + std::to_string(counts.blockSize) + " bytes, " + std::to_string(counted)
                              + " bytes in all, but the file has " + std::to_string(*counts.fileLength));
    }
    return table;
}

Table readListedTable(const PasswordCheck& checkPassword, const DatabaseDirectory& directory, const TableFiles& files,
                      const TableReadOptions& options)
{
    const QString& tableName = files.name;
    // Another program may be rewriting the table while it is read: a fault
    // seen once earns one more read before the table is called damaged.
    for (int attempt = 0;; ++attempt) {
        if (tableReadHook())
            tableReadHook()(tableName, attempt);
        try {
            return readTableFiles(checkPassword, directory, files, options);
        } catch (const FileMissing&) {
            throw NotATable(tableName, QStringLiteral("removed since the folder was listed"));
        } catch (const DirectoryNotFile& error) {
            // A folder under a table's name is no table, like another program's file.
            throw NotATable(tableName, QString::fromStdString(error.what()));
        } catch (const FormatError& error) {
            if (attempt == 0)
                continue;
            throw EngineError(EngineError::Kind::Unreadable, tableName, QString::fromStdString(error.what()),
                              {tableName});
        }
    }
}

// One table read away from the session's thread: the table or its error, and
// the password key its header holds, for the check that comes afterwards.
struct TableReadOutcome {
    std::optional<Table> table;
    std::exception_ptr error;
    std::uint32_t passwordKey = 0;
};

} // namespace

std::uint16_t CodePageOverrides::forTable(const QString& tableName) const
{
    if (byTable.empty())
        return allTables;
    const QString base = baseNameOf(tableName);
    // Given more than once for a table, the last one counts, as for all tables.
    for (const bool exact : {true, false}) {
        for (auto given = byTable.rbegin(); given != byTable.rend(); ++given) {
            const auto& [name, codePage] = *given;
            const bool matches = exact ? name == tableName || name == base
                                       : sameName(name, tableName) || sameName(name, base);
            if (matches)
                return codePage;
        }
    }
    return allTables;
}

void setTableReadHookForTesting(TableReadHook hook)
{
    tableReadHook() = std::move(hook);
}

Table readTable(Session& session, const QString& databaseName, const QString& tableName,
                const TableReadOptions& options)
{
    const DatabaseListing& listing = session.listing(databaseName);
    const TableFiles& files = listing.files(tableName);
    PasswordKeyring& keyring = session.keyring();
    return readListedTable([&](std::uint32_t key) { keyring.unlock(tableName, key); }, listing.directory(), files,
                           options);
}

void readTables(Session& session, const QString& databaseName, const QStringList& tableNames,
                const TableReadOptions& options, const TableReceiver& receive)
{
    const DatabaseListing& listing = session.listing(databaseName);
    // A batch at a time, so that a receiver that keeps nothing holds only a
    // batch of tables at once: a fresh page of memory costs more than the
    // short wait for the last table of a batch.
    std::vector<TableReadOutcome> outcomes;
    for (qsizetype first = 0; first < tableNames.size(); first += kTablesPerBatch) {
        outcomes.clear();
        outcomes.resize(std::size_t(std::min(kTablesPerBatch, tableNames.size() - first)));
        forEachOnAllCores(outcomes.size(), [&](std::size_t i) {
            TableReadOutcome& outcome = outcomes[i];
            try {
                outcome.table = readListedTable([&outcome](std::uint32_t key) { outcome.passwordKey = key; },
                                                listing.directory(), listing.files(tableNames[first + qsizetype(i)]),
                                                options);
            } catch (...) {
                outcome.error = std::current_exception();
            }
        });
        // In order, on this thread: the password check comes first, as it
        // does in a read of one table, and only then the table or its fault.
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            TableReadOutcome& outcome = outcomes[i];
            const QString& tableName = tableNames[first + qsizetype(i)];
            receive(tableName, [&]() -> Table {
                if (outcome.passwordKey != 0)
                    session.keyring().unlock(tableName, outcome.passwordKey);
                if (outcome.error)
                    std::rethrow_exception(outcome.error);
                return std::move(*outcome.table);
            });
        }
    }
}
