#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdio>
#include <memory>
#include <optional>

// Where a report goes: standard output or a file, written as UTF-8 in large
// blocks. A failed write (a full disk, a closed pipe, a closed descriptor) is
// remembered and reported by finish(), never lost.
class ReportOutput {
public:
    // Standard output.
    ReportOutput();
    // A file, created or truncated with the first write, or by finish() when
    // nothing was written: a report that fails before its first word leaves
    // the file as it was. That write (or finish) raises std::runtime_error
    // when the file cannot be opened.
    explicit ReportOutput(const QString& path);
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void write(QStringView text);
    void write(QByteArrayView utf8);
    void writeLine(QStringView text);

    // Writes out what is buffered and closes a file; the reason when any
    // write failed.
    std::optional<QString> finish();

private:
    void open();
    void fail(int error);

    QString path_; // of the file until it is opened

    std::unique_ptr<char[]> buffer_; // a file's; it outlives the file's stream
    FILE* stream_;
    bool ownsStream_;
    std::optional<QString> failure_;
};
