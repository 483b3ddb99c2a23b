#include "SavedStructure.h"

#include "engine/EngineError.h"
#include "engine/NativePath.h"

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

EngineError unreadable(const QString& argument)
{
    return EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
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

std::optional<SavedStructure> savedStructure(const QString& argument)
{
    if (!isRegularFile(argument))
        return std::nullopt;
    QFile file;
    std::FILE* stream = std::fopen(nativePathOf(argument).constData(), "rb");
    if (!stream || !file.open(stream, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (stream)
            std::fclose(stream);
        throw unreadable(argument);
    }
    if (file.size() > kMaxDocumentBytes)
        throw tooLarge(argument);
    // Read a piece at a time while it is parsed.
    qint64 read = 0;
    bool failed = false;
    const auto source = [&](char* into, qsizetype most) -> qsizetype {
        if (read > kMaxDocumentBytes)
            throw tooLarge(argument); // it grew while being read
        const qint64 got = file.read(into, most);
        failed = got < 0;
        read += std::max<qint64>(got, 0);
        return qsizetype(got);
    };
    if (auto structure = savedStructureDocument(source))
        return structure;
    if (failed)
        throw unreadable(argument);
    // Not a saved structure: what it is is said from all its bytes.
    if (!file.seek(0))
        throw unreadable(argument);
    const QByteArray document = file.read(kMaxDocumentBytes + 1);
    throw EngineError(QStringLiteral("%1: a file, but not the structure of a database as tessarune-dump "
                                     "--format=json writes it: %2")
                          .arg(argument, whyNotASavedStructure(document)));
}
