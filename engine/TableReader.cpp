#include "TableReader.h"

#include "CompanionFiles.h"
#include "EngineError.h"
#include "FileNames.h"
#include "ForeignFiles.h"
#include "TSession.h"
#include "TableDecoder.h"

namespace {

// No validity file comes near this; a larger one is not what its name says.
constexpr qint64 kMaxValiditySize = 16 * 1024 * 1024;

TableReadHook& tableReadHook()
{
    static TableReadHook hook;
    return hook;
}

std::string fileMessage(const char* kind, const DirectoryEntry& file, const std::exception& error)
{
    return std::string(kind) + " " + file.name.toStdString() + ": " + error.what();
}

// Reads the files of one table; FormatError names the file at fault.
TTable readTableFiles(PasswordKeyring& keyring, const DatabaseDirectory& directory, const TableFiles& files)
{
    using namespace paradox;
    const FileHead head = directory.readHeader(files.table);
    if (const auto kind = foreignFileKind(head.bytes))
        throw NotATable(QStringLiteral("%1: %2, not a Paradox table; left out").arg(files.table.name, *kind));
    const TableHeader header = decodeTableHeader(head);
    if (header.passwordKey != 0)
        keyring.unlock(files.table.name, header.passwordKey);

    QStringList notes;
    std::optional<QByteArray> validity;
    std::vector<NamedFileHead> indexFiles;
    for (const DirectoryEntry& file : files.companions) {
        const CompanionKind kind = companionKind(extensionOf(file.name));
        if (kind == CompanionKind::None)
            continue;
        try {
            if (kind == CompanionKind::ValidityChecks) {
                validity = directory.readWhole(file, kMaxValiditySize);
                continue;
            }
            NamedFileHead index{file.name, directory.readHeader(file)};
            if (index.head.size == 0)
                notes << QStringLiteral("%1: an empty file, not an index file; left out").arg(file.name);
            else if (const auto foreign = foreignFileKind(index.head.bytes))
                notes << QStringLiteral("%1: %2, not an index file; left out").arg(file.name, *foreign);
            else
                indexFiles.push_back(std::move(index));
        } catch (const NotARegularFile& error) {
            notes << QStringLiteral("%1: %2; left out").arg(file.name, QString::fromStdString(error.what()));
        } catch (const FileMissing&) {
            notes << QStringLiteral("%1: removed since the folder was listed; left out").arg(file.name);
        } catch (const FormatError& error) {
            throw FormatError(fileMessage(kind == CompanionKind::ValidityChecks ? "validity file" : "index file",
                                          file, error));
        }
    }
    TTable table = decodeTable(files.table.name, header, validity, indexFiles);
    table.notes.append(notes);
    return table;
}

} // namespace

void setTableReadHookForTesting(TableReadHook hook)
{
    tableReadHook() = std::move(hook);
}

TTable readTable(TSession& session, const QString& databaseName, const QString& tableName)
{
    const DatabaseListing& listing = session.listing(databaseName);
    const TableFiles* files = listing.find(tableName);
    if (!files)
        throw EngineError(QStringLiteral("%1: no such table in %2").arg(tableName, listing.directory().path()));
    // Another program may be rewriting the table while it is read: a fault
    // seen once earns one more read before the table is called damaged.
    for (int attempt = 0;; ++attempt) {
        if (tableReadHook())
            tableReadHook()(tableName, attempt);
        try {
            return readTableFiles(session.keyring(), listing.directory(), *files);
        } catch (const FileMissing&) {
            throw NotATable(QStringLiteral("%1: removed since the folder was listed; left out").arg(tableName));
        } catch (const FormatError& error) {
            if (attempt == 0)
                continue;
            throw EngineError(QStringLiteral("%1: %2").arg(tableName, QString::fromStdString(error.what())));
        }
    }
}
