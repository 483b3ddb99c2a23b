#include "FileReading.h"

#include <QFile>
#include <QFileInfo>

namespace paradox {

FileHead readHeaderBytes(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw FormatError("it is a directory, not a table file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError("the file cannot be opened: " + file.errorString().toStdString());
    FileHead head;
    head.size = std::uint64_t(std::max<qint64>(file.size(), 0));
    head.bytes = file.read(kHeaderProbeSize);
    if (head.bytes.size() >= 4) {
        const qint64 headerSize = quint8(head.bytes[2]) | quint8(head.bytes[3]) << 8;
        if (headerSize > head.bytes.size())
            head.bytes += file.read(headerSize - head.bytes.size());
    }
    return head;
}

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxSize)
        return std::nullopt;
    return file.readAll();
}

} // namespace paradox
