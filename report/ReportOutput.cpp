#include "ReportOutput.h"

#include "engine/NativePath.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// The C library takes the size of a buffer it makes itself for a mere
// hint (and writes in blocks of the device's size): the buffers are ours.
constexpr std::size_t kBlockSize = 64 * 1024;

// Standard output outlives every report written to it.
char standardOutputBuffer[kBlockSize];

} // namespace

ReportOutput::ReportOutput() : stream_(stdout), ownsStream_(false)
{
    std::setvbuf(stream_, standardOutputBuffer, _IOFBF, kBlockSize);
}

ReportOutput::ReportOutput(const QString& path) : path_(path), stream_(nullptr), ownsStream_(true)
{
}

void ReportOutput::open()
{
    stream_ = std::fopen(nativePathOf(path_).constData(), "wb");
    if (!stream_)
        throw std::runtime_error("cannot write " + path_.toStdString() + ": " + std::strerror(errno));
    buffer_ = std::make_unique<char[]>(kBlockSize);
    std::setvbuf(stream_, buffer_.get(), _IOFBF, kBlockSize);
    path_.clear();
}

ReportOutput::~ReportOutput()
{
    if (ownsStream_ && stream_)
        std::fclose(stream_);
}

void ReportOutput::fail(int error)
{
    if (!failure_)
        failure_ = QString::fromLocal8Bit(std::strerror(error));
}

void ReportOutput::write(QStringView text)
{
    write(text.toUtf8());
}

void ReportOutput::write(QByteArrayView bytes)
{
    // An empty view may point nowhere, which fwrite does not take.
    if (failure_ || bytes.isEmpty())
        return;
    if (!path_.isEmpty())
        open();
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream_) != std::size_t(bytes.size()))
        fail(errno);
}

void ReportOutput::writeLine(QStringView text)
{
    write(text);
    write(u"\n");
}

std::optional<QString> ReportOutput::finish()
{
    if (!path_.isEmpty())
        open();
    if (std::fflush(stream_) != 0 || std::ferror(stream_))
        fail(errno);
    if (ownsStream_) {
        if (std::fclose(stream_) != 0)
            fail(errno);
        stream_ = nullptr;
    }
    return failure_;
}
