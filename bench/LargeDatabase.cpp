/*
 * Fills a directory with the wanted number of tables by repeating a small set of source tables
 * under new names. Two gatherers deliver the same SourceTable form: one groups the files of the
 * corpus folders by base name, the other writes sample tables and lists their files. The samples
 * are used only when the corpus yields nothing. Each table's files are then linked or copied, and
 * a marker file written last tells later calls that the directory is finished.
 */
#include "LargeDatabase.h"

#include "tests/sample/SampleDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace {

// One table to repeat: `files` holds bare names within `directory`, the table file and its
// companions alike.
struct SourceTable {
    QString directory;
    QString baseName;
    QStringList files;
};

std::vector<SourceTable> corpusTables(const QString& corpus)
{
    std::vector<SourceTable> tables;
    for (const QString& folder : QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder == QLatin1String("pdx_encrypt"))
            continue; // protected tables would need their password
        const QDir dir(corpus + QLatin1Char('/') + folder);
        std::map<QString, SourceTable> byBase;
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            const QString base = file.section(QLatin1Char('.'), 0, -2);
            // The lower-case key brings ORDERS.DB and orders.px together as one table. Only the
            // last dot splits off the extension, so a.b.db has the base a.b.
            byBase[base.toLower()].files << file;
        }
        for (auto& [lowerBase, table] : byBase) {
            const bool hasTable = std::any_of(table.files.begin(), table.files.end(), [](const QString& f) {
                return f.section(QLatin1Char('.'), -1).compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
            });
            if (!hasTable)
                continue;
            table.directory = dir.path();
            table.baseName = table.files.first().section(QLatin1Char('.'), 0, -2);
            tables.push_back(table);
        }
    }
    return tables;
}

std::vector<SourceTable> sampleSourceTables(const QString& directory)
{
    std::vector<SourceTable> tables;
    for (const fixture::TableContents& table : sampleTables()) {
        // Protected samples are left out, as the protected corpus folder is, so that the result
        // opens without a password.
        if (!table.password.isEmpty() || table.fileName.startsWith(QLatin1Char('~')))
            continue;
        fixture::writeTable(directory, table);
        SourceTable source{directory, table.fileName.section(QLatin1Char('.'), 0, -2), {}};
        for (const auto& [name, bytes] : fixture::tableFiles(table))
            source.files << name;
        tables.push_back(source);
    }
    return tables;
}

void linkOrCopy(const QString& from, const QString& to)
{
    // A hard link takes no room for data but fails across file systems, hence the copy. A linked
    // file is the source file itself: writing to it in place would change the source too.
    std::error_code error;
    std::filesystem::create_hard_link(from.toStdString(), to.toStdString(), error);
    if (error)
        QFile::copy(from, to);
}

} // namespace

QString largeDatabase(const QString& root, int tableCount)
{
    const QString target = QStringLiteral("%1/tables-%2").arg(root).arg(tableCount);
    // The marker vouches for the table count alone. After a change to the source tables the
    // directory must be deleted by hand to be built anew.
    if (QFile::exists(target + QStringLiteral("/.complete")))
        return target;
    // Without a marker an earlier build may have stopped halfway, so its remains go first.
    QDir(target).removeRecursively();
    QDir().mkpath(target);

    std::vector<SourceTable> sources = corpusTables(QStringLiteral(TESSARUNE_CORPUS_DIR));
    if (sources.empty())
        sources = sampleSourceTables(root + QStringLiteral("/sample-source"));
    // Numbers of one width, so that the names sort in the order they are made.
    const int width = std::max(5, int(QString::number(tableCount - 1).size()));
    for (int i = 0; i < tableCount; ++i) {
        // With 5 sources, table 7 repeats source 2; if that is Orders, its files become
        // T00007_Orders plus their own extensions.
        const SourceTable& source = sources[std::size_t(i) % sources.size()];
        const QString newBase = QStringLiteral("T%1_%2").arg(i, width, 10, QLatin1Char('0')).arg(source.baseName);
        for (const QString& file : source.files) {
            const QString extension = file.section(QLatin1Char('.'), -1);
            linkOrCopy(source.directory + QLatin1Char('/') + file,
                       target + QLatin1Char('/') + newBase + QLatin1Char('.') + extension);
        }
    }
    QFile marker(target + QStringLiteral("/.complete"));
    marker.open(QIODevice::WriteOnly);
    return target;
}
