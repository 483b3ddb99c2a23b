#include "SavedStructure.h"

#include "engine/EngineError.h"
#include "engine/NativePath.h"
#include "report/JsonModelReader.h"

#include <QFile>
#include <cstdio>
#include <filesystem>

namespace {

// The largest document --diff reads (docs/man/tessarune-dump.1).
constexpr qint64 kMaxDocumentBytes = qint64(128) * 1024 * 1024;

EngineError tooLarge(const QString& argument)
{
    return EngineError(QStringLiteral("%1: larger than the %2 MiB a saved structure may have")
                           .arg(argument)
                           .arg(kMaxDocumentBytes / (1024 * 1024)));
}

} // namespace

// A path names its file by its bytes (engine/NativePath.h), which Qt's file
// names, being text, cannot always give back: the file is looked at and
// opened by those bytes.
bool isRegularFile(const QString& argument)
{
    std::error_code error;
    return std::filesystem::is_regular_file(fileSystemPathOf(argument), error);
}

std::optional<QJsonObject> savedStructure(const QString& argument)
{
    if (!isRegularFile(argument))
        return std::nullopt;
    QFile file;
    std::FILE* stream = std::fopen(nativePathOf(argument).constData(), "rb");
    if (!stream || !file.open(stream, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (stream)
            std::fclose(stream);
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    }
    const qint64 size = file.size();
    if (size > kMaxDocumentBytes)
        throw tooLarge(argument);
    const QByteArray document = file.read(size);
    if (document.size() != size)
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    if (!file.atEnd())
        throw tooLarge(argument); // it grew while being read
    if (auto structure = savedStructureDocument(document))
        return structure;
    throw EngineError(QStringLiteral("%1: a file, but not the structure of a database as tessarune-dump "
                                     "--format=json writes it: %2")
                          .arg(argument, whyNotASavedStructure(document)));
}
