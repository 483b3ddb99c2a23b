#include "SavedStructure.h"

#include "engine/EngineError.h"
#include "report/JsonModelReader.h"

#include <QFile>
#include <QFileInfo>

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

bool isRegularFile(const QString& argument)
{
    return QFileInfo(argument).isFile();
}

std::optional<QJsonObject> savedStructure(const QString& argument)
{
    const QFileInfo info(argument);
    if (!info.isFile())
        return std::nullopt;
    if (info.size() > kMaxDocumentBytes)
        throw tooLarge(argument);
    QFile file(argument);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    const QByteArray document = file.read(info.size());
    if (document.size() != info.size())
        throw EngineError(QStringLiteral("%1: the file cannot be read").arg(argument));
    if (!file.atEnd())
        throw tooLarge(argument); // it grew while being read
    if (auto structure = savedStructureDocument(document))
        return structure;
    throw EngineError(QStringLiteral("%1: a file, but not the structure of a database as tessarune-dump "
                                     "--format=json writes it: %2")
                          .arg(argument, whyNotASavedStructure(document)));
}
