// The program reads definitions only: a full start-up, clicks and a dump
// leave every file of the database exactly as it was, and add none.
#include "tests/sample/SampleDatabase.h"
#include "tests/support/Corpus.h"
#include "tests/support/WindowFixture.h"
#include "ui/StartUp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Every file under the folder: name, size, modification time, content hash.
QStringList snapshot(const QString& folder)
{
    // One line of text per entry, so that a difference between two snapshots shows up as a plain
    // list difference, with the path in it.
    QStringList entries;
    // Hidden and system entries are included, so a lock file whose name starts with a dot would be
    // noticed as well.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QFile file(info.filePath());
        QByteArray hash;
        // A folder, or a file that cannot be opened, keeps an empty hash and is compared by path,
        // size and time alone.
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch())
                       .arg(QString::fromLatin1(hash));
    }
    // QDirIterator promises no order, and the two lists are compared element by element.
    entries.sort();
    return entries;
}

void copyFolder(const QString& from, const QString& to)
{
    // QFile::copy creates no folders, so the target has to exist first. Only the files directly in
    // the folder are copied, not those in subfolders.
    QDir().mkpath(to);
    for (const QString& file : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + file, to + QLatin1Char('/') + file);
}

} // namespace

TEST(ReadOnly, StartUpClicksAndDumpChangeNothing)
{
    TestDatabase db(sampleTables());
    QTemporaryDir corpusCopy;
    if (QDir(corpusFolder("kinodemo")).exists())
        copyFolder(corpusFolder("kinodemo"), corpusCopy.path() + QStringLiteral("/kinodemo"));

    for (const QString& folder : {db.path(), corpusCopy.path() + QStringLiteral("/kinodemo")}) {
        // Without the corpus nothing was copied, so the second folder does not exist and only the
        // sample database is checked.
        if (!QDir(folder).exists())
            continue;
        const QStringList before = snapshot(folder);
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(before.isEmpty());
        {
            const auto prompt = [](const QString&, bool) {
                return std::optional<QString>(QString::fromLatin1(kSamplePassword));
            };
            // The inner block ends the window's life before the dump starts, so anything written
            // on closing falls within the comparison too.
            const auto window = createMainWindow({folder}, prompt, [](const QString& message, const QStringList&) {
                ADD_FAILURE() << message.toStdString();
            });
            ASSERT_NE(window, nullptr);
            window->show();
            for (const char* name : {"lbxFldNames", "lbxIdxNames", "lbxTblNames"}) {
                auto* list = window->findChild<ListBox*>(QLatin1String(name));
                list->setCurrentRow(0);
                emit list->userSelected();
            }
        }
        QProcess dump;
        dump.start(QStringLiteral(TESSARUNE_DUMP_PATH), {folder});
        ASSERT_TRUE(dump.waitForFinished(30000));
        EXPECT_EQ(snapshot(folder), before) << folder.toStdString();
    }
}
