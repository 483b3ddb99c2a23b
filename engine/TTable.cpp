#include "TTable.h"

#include "EngineError.h"
#include "FileReading.h"
#include "TSession.h"

namespace {

constexpr qint64 kMaxValiditySize = 16 * 1024 * 1024;

QString extensionOf(const QString& fileName)
{
    return fileName.section(QLatin1Char('.'), -1);
}

} // namespace

QString TTable::pathOf(const QString& fileName) const
{
    return session_.directoryOf(DatabaseName) + QLatin1Char('/') + fileName;
}

void TTable::fail(const std::exception& error) const
{
    throw EngineError(QStringLiteral("%1: %2").arg(TableName, QString::fromStdString(error.what())));
}

void TTable::updateFieldDefs()
{
    using namespace paradox;
    try {
        header_ = readTableHeader(readHeaderBytes(pathOf(TableName)));
    } catch (const FormatError& error) {
        fail(error);
    }
    if (header_->passwordKey != 0)
        session_.unlock(TableName, header_->passwordKey);

    std::optional<QByteArray> validity;
    for (const QString& file : session_.companionFiles(DatabaseName, TableName)) {
        if (companionKind(extensionOf(file)) == CompanionKind::ValidityChecks)
            validity = readSmallFile(pathOf(file), kMaxValiditySize);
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
        for (const QString& file : session_.companionFiles(DatabaseName, TableName)) {
            const CompanionKind kind = companionKind(extensionOf(file));
            if (kind != CompanionKind::SingleFieldIndex && kind != CompanionKind::NamedIndex)
                continue;
            try {
                indexFiles.push_back({file, readHeaderBytes(pathOf(file))});
            } catch (const FormatError& error) {
                throw FormatError("index file " + file.toStdString() + ": " + error.what());
            }
        }
        indexDefs_ = buildIndexDefs(*header_, fieldDefs_, indexFiles);
    } catch (const FormatError& error) {
        fail(error);
    }
    header_.reset();
}
