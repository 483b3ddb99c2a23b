#pragma once

#include "QtPrinters.h"

#include "engine/Session.h"
#include "engine/TableReader.h"
#include "tests/writer/ParadoxWriter.h"

#include <QTemporaryDir>

// Whether the engine reads files through Qt's portable classes (a build with
// TESSARUNE_PORTABLE_FILES), which cannot do all that the POSIX calls do:
// tests of what only those can do are skipped there.
constexpr bool kPortableFileAccess = TESSARUNE_PORTABLE_FILES;

// A database directory of fixture tables that lives as long as the object.
class TestDatabase {
public:
    TestDatabase() = default;
    explicit TestDatabase(const std::vector<fixture::TableContents>& tables);

    QString path() const { return directory_.path(); }
    void add(const fixture::TableContents& table) { fixture::writeTable(path(), table); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir directory_;
};

// Writes a file whole; raises std::runtime_error where it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
// Reads a file whole; raises std::runtime_error where it cannot.
QByteArray readFile(const QString& path);

// A table of the given fields, keyed on the first keyFields of them.
fixture::TableContents makeTable(const QString& fileName, std::vector<fixture::Field> fields, int keyFields = 0);
