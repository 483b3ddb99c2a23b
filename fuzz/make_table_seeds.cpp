// Writes whole-table seeds for fuzz_table_definitions: one file per table of
// each directory given, holding the table's header, validity checks and
// index files in the fuzz target's record format.
#include "FuzzTables.h"

#include "engine/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file. The read stops at 64
// KiB because a seed record holds no more than 65535 bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program's own name counts as the first argument, so three means an output directory and
    // one table directory.
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: make-table-seeds OUTPUT_DIR TABLE_DIR...\n");
        return 1;
    }
    QDir().mkpath(arguments[1]);
    int written = 0;
    for (const QString& folder : arguments.mid(2)) {
        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files);
        for (const QString& tableFile : files) {
            if (tableFile.section(QLatin1Char('.'), -1).compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
                continue;
            // Only the last dot separates the extension: ORDERS.OLD.DB has the base name
            // ORDERS.OLD, and its companions must share all of it, in any case of letters.
            const QString base = tableFile.section(QLatin1Char('.'), 0, -2);
            fuzz::TableInput input;
            input.table = readFile(dir.filePath(tableFile));
            for (const QString& file : files) {
                if (file.section(QLatin1Char('.'), 0, -2).compare(base, Qt::CaseInsensitive) != 0)
                    continue;
                const auto kind = companionKind(file.section(QLatin1Char('.'), -1));
                if (kind == CompanionKind::ValidityChecks)
                    input.validity = readFile(dir.filePath(file)), input.hasValidity = true;
                else if (kind != CompanionKind::None)
                    input.indexes.emplace_back(file, readFile(dir.filePath(file)));
            }
            // The number runs on across the directories, so tables of the same name in two of them
            // get seeds of their own.
            QFile seed(QStringLiteral("%1/%2").arg(arguments[1]).arg(++written));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(fuzz::joinTableInput(input));
        }
    }
    std::printf("%d seeds\n", written);
    return 0;
}
