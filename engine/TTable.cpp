/*
 * Reads a table's field definitions and then its index definitions through the session. The parsed
 * header is the state the two steps share: the first leaves it behind, the second uses it and then
 * drops it.
 */
#include "TTable.h"

#include "DatabaseDirectory.h"
#include "EngineError.h"
#include "FileNames.h"
#include "TSession.h"

namespace {

constexpr qint64 kMaxValiditySize = 16 * 1024 * 1024;

} // namespace

void TTable::fail(const std::exception& error) const
{
    throw EngineError(QStringLiteral("%1: %2").arg(TableName, QString::fromStdString(error.what())));
}

void TTable::updateFieldDefs()
{
    using namespace paradox;
    try {
        header_ = readTableHeader(session_.directory(DatabaseName).readHeader(TableName));
    } catch (const FormatError& error) {
        // Puts the table name before the cause and turns the format error into an EngineError.
        fail(error);
    }
    // A key of 0 means no password is needed.
    if (header_->passwordKey != 0)
        session_.unlock(TableName, header_->passwordKey);

    std::optional<QByteArray> validity;
    // This reference points into the session's listing, so the loop must not make the session list
    // another directory.
    for (const QString& file : session_.filesOfTable(DatabaseName, TableName)) {
        if (companionKind(extensionOf(file)) == CompanionKind::ValidityChecks)
            validity = session_.directory(DatabaseName).readSmallFile(file, kMaxValiditySize);
    }
    fieldDefs_ = buildFieldDefs(*header_, validity);
}

void TTable::updateIndexDefs()
{
    using namespace paradox;
    if (!header_)
        updateFieldDefs();
    try {
        std::vector<IndexFileHead> indexFiles;
        for (const QString& file : session_.filesOfTable(DatabaseName, TableName)) {
            const CompanionKind kind = companionKind(extensionOf(file));
            if (kind != CompanionKind::SingleFieldIndex && kind != CompanionKind::NamedIndex)
                continue;
            try {
                indexFiles.push_back({file, session_.directory(DatabaseName).readHeader(file)});
            } catch (const FormatError& error) {
                // The outer handler adds the table name in front, giving "T.DB: index file T.X01:
                // cause".
                throw FormatError("index file " + file.toStdString() + ": " + error.what());
            }
        }
        indexDefs_ = buildIndexDefs(*header_, fieldDefs_, indexFiles);
    } catch (const FormatError& error) {
        fail(error);
    }
    header_.reset();
}
