// Other programs' files beside the tables: each is left out with one note,
// and the tables around it are read as if it were not there.
#include "engine/folder/ForeignFiles.h"
#include "tests/support/DumpProcess.h"
#include "tests/support/TestDatabase.h"
#include "ui/ListBox.h"
#include "ui/StartUp.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

void putBigEndian32(QByteArray& bytes, qsizetype offset, quint32 value)
{
    qToBigEndian(value, bytes.data() + offset);
}

void putLittleEndian32(QByteArray& bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// An empty OLE compound file, as a Windows thumbnail cache starts: the
// 512-byte header, one sector of the allocation table, one of the directory
// with its root entry.
QByteArray oleCompoundFile()
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kAllocationSector = 0xFFFFFFFD;
    QByteArray file(3 * 512, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian<quint16>(0x003E, file.data() + 24); // minor version
    qToLittleEndian<quint16>(0x0003, file.data() + 26); // major version: 512-byte sectors
    qToLittleEndian<quint16>(0xFFFE, file.data() + 28); // byte order mark
    qToLittleEndian<quint16>(9, file.data() + 30); // sector size 2^9
    qToLittleEndian<quint16>(6, file.data() + 32); // mini sector size 2^6
    putLittleEndian32(file, 44, 1); // allocation-table sectors
    putLittleEndian32(file, 48, 1); // first directory sector
    putLittleEndian32(file, 56, 4096); // mini stream cutoff
    putLittleEndian32(file, 60, kEndOfChain); // no mini allocation table
    putLittleEndian32(file, 68, kEndOfChain); // no further allocation-table list
    putLittleEndian32(file, 76, 0); // the allocation table is sector 0
    for (qsizetype slot = 80; slot < 512; slot += 4)
        putLittleEndian32(file, slot, kFree);
    const qsizetype table = 512, directory = 1024;
    for (qsizetype entry = 0; entry < 512; entry += 4)
        putLittleEndian32(file, table + entry, kFree);
    putLittleEndian32(file, table, kAllocationSector);
    putLittleEndian32(file, table + 4, kEndOfChain);
    const QString rootName = QStringLiteral("Root Entry");
    for (int i = 0; i < rootName.size(); ++i)
        qToLittleEndian<quint16>(rootName.at(i).unicode(), file.data() + directory + 2 * i);
    qToLittleEndian<quint16>(quint16(2 * rootName.size() + 2), file.data() + directory + 64);
    file[directory + 66] = 5; // root storage
    file[directory + 67] = 1; // black
    for (qsizetype entry = 0; entry < 4; ++entry) {
        for (qsizetype link = 68; link < 80; link += 4)
            putLittleEndian32(file, directory + 128 * entry + link, kFree);
    }
    putLittleEndian32(file, directory + 116, kEndOfChain); // the root's empty mini stream
    return file;
}

// An empty SQLite database of one 4096-byte page.
QByteArray sqliteDatabase()
{
    QByteArray file(4096, '\0');
    file.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    qToBigEndian<quint16>(4096, file.data() + 16); // page size
    file[18] = 1; // file format write version
    file[19] = 1; // file format read version
    file[21] = 64; // payload fractions
    file[22] = 32;
    file[23] = 32;
    putBigEndian32(file, 24, 1); // change counter
    putBigEndian32(file, 28, 1); // pages
    putBigEndian32(file, 44, 4); // schema format
    putBigEndian32(file, 56, 1); // UTF-8
    putBigEndian32(file, 92, 1); // the version below is valid for change 1
    putBigEndian32(file, 96, 3040001); // written by SQLite 3.40.1
    file[100] = 0x0D; // page 1: an empty table leaf
    qToBigEndian<quint16>(0x1000, file.data() + 105);
    return file;
}

// The metadata file macOS writes as "._NAME" beside a file on a foreign
// volume: AppleDouble version 2 with Finder information and a resource fork.
QByteArray appleDoubleFile()
{
    QByteArray file(4096, '\0');
    putBigEndian32(file, 0, 0x00051607);
    putBigEndian32(file, 4, 0x00020000);
    file.replace(8, 16, "Mac OS X        ");
    qToBigEndian<quint16>(2, file.data() + 24);
    putBigEndian32(file, 26, 9); // Finder information
    putBigEndian32(file, 30, 0x32);
    putBigEndian32(file, 34, 0x0EB0);
    putBigEndian32(file, 38, 2); // resource fork
    putBigEndian32(file, 42, 0x0EE2);
    putBigEndian32(file, 46, 0x011E);
    return file;
}

// A GIMP image of 16 by 16 pixels.
QByteArray gimpImage()
{
    QByteArray file("gimp xcf v011");
    file.append('\0');
    QByteArray sizes(16, '\0');
    putBigEndian32(sizes, 0, 16);
    putBigEndian32(sizes, 4, 16);
    return file + sizes;
}

// The good table every case puts the stray entry beside, with an index file
// and a validity file so that its companions are read too.
TableContents goodTable()
{
    TableContents film = makeTable(QStringLiteral("FILM.DB"),
                                   {{"FilmNo", Type::Long, 4}, {"Title", Type::Alpha, 40}, {"Year", Type::Short, 2}},
                                   1);
    film.indexes = {{"", {2}, 0, true}, {"ByYear", {3}, IndexBits::Descending, true}};
    film.validity = {{1, true, false}};
    film.writeValidity = true;
    return film;
}

struct StrayCase {
    const char* what;
    const char* name;
    std::function<void(const QString& folder, const QString& path)> create;
    const char* note; // the one line said about it
};

std::function<void(const QString&, const QString&)> fileWith(QByteArray (*contents)())
{
    return [contents](const QString&, const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents());
    };
}

const StrayCase kStrayCases[] = {
    {"a Windows thumbnail cache", "Thumbs.db", fileWith(oleCompoundFile),
     "Thumbs.db: an OLE compound file (such as a Windows thumbnail cache), not a Paradox table; left out"},
    {"an SQLite database", "cache.db", fileWith(sqliteDatabase),
     "cache.db: an SQLite database, not a Paradox table; left out"},
    {"macOS metadata of the table", "._FILM.DB", fileWith(appleDoubleFile),
     "._FILM.DB: an AppleDouble file (macOS metadata), not a Paradox table; left out"},
    {"a GIMP image named like an index file", "FILM.XCF", fileWith(gimpImage),
     "FILM.XCF: a GIMP image, not an index file; left out"},
    {"an empty file named like a named index", "FILM.XG2", fileWith([] { return QByteArray(); }),
     "FILM.XG2: an empty file, not an index file; left out"},
    {"a directory named like an index file", "FILM.X0A",
     [](const QString&, const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); },
     "FILM.X0A: it is a directory, not a table file; left out"},
    {"a link to nothing named like an index file", "FILM.X05",
     [](const QString& folder, const QString& path) {
         ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), path));
     },
     "FILM.X05: the file cannot be read: No such file or directory; left out"},
};

} // namespace

TEST(ContaminatedFolder, StrayFilesAreLeftOutWithOneNoteAndTheTablesRead)
{
    TestDatabase clean({goodTable()});
    QTemporaryDir config;
    const DumpRun reference = runDumpWith({clean.path()}, config.path());
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    ASSERT_TRUE(reference.text().startsWith(QStringLiteral("table: FILM.DB\n"))) << reference.text().toStdString();

    for (const StrayCase& stray : kStrayCases) {
        TestDatabase db({goodTable()});
        stray.create(db.path(), db.path() + QLatin1Char('/') + QLatin1String(stray.name));

        const DumpRun run = runDumpWith({db.path()}, config.path());
        EXPECT_EQ(run.exitCode, 0) << stray.what << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, reference.out) << stray.what;
        EXPECT_EQ(run.err, QLatin1String(stray.note) + QLatin1Char('\n')) << stray.what;

        QStringList failures;
        const auto window = createMainWindow({db.path()}, PasswordPrompt(),
                                             [&](const QString& message, const QStringList&) { failures << message; });
        ASSERT_NE(window, nullptr) << stray.what << ": " << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window->notes(), QStringList(QLatin1String(stray.note))) << stray.what;
        window->show();
        EXPECT_EQ(window->findChild<ListBox*>(QStringLiteral("lbxTblNames"))->entries(), QStringList({"FILM.DB"}))
            << stray.what;
    }
}

TEST(ContaminatedFolder, ForeignSignaturesAreNarrow)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {oleCompoundFile(), "an OLE compound file (such as a Windows thumbnail cache)"},
        {sqliteDatabase(), "an SQLite database"},
        {appleDoubleFile(), "an AppleDouble file (macOS metadata)"},
        {gimpImage(), "a GIMP image"},
        {QByteArray("SQLite format 2\0", 16), nullptr},
        {QByteArray("gimp xcf", 8), nullptr},
        // The AppleDouble magic followed by what a Paradox header may hold
        // there: a keyed table of 4 KiB blocks.
        {QByteArray("\x00\x05\x16\x07\x00\x04\x00\x00", 8), nullptr},
        {QByteArray(), nullptr},
    };
    for (const auto& [bytes, kind] : cases)
        EXPECT_EQ(folder::foreignFileKind(bytes), kind ? std::optional<QString>(QLatin1String(kind)) : std::nullopt)
            << bytes.left(16).toHex(' ').toStdString();
    for (const TableContents& table : {goodTable(), makeTable(QStringLiteral("U.DB"), {{"A", Type::Alpha, 1}})}) {
        for (const auto& [name, bytes] : tableFiles(table))
            EXPECT_EQ(folder::foreignFileKind(bytes), std::nullopt) << name.toStdString();
    }
}
