/*
 * Fills a temporary directory with fixture tables and moves whole files in and out of it. The
 * members take names relative to the directory and pass the full path to the free functions of the
 * same name, which the leading :: selects.
 */
#include "TestDatabase.h"

#include <QFile>
#include <stdexcept>

TestDatabase::TestDatabase(const std::vector<fixture::TableContents>& tables)
{
    for (const fixture::TableContents& table : tables)
        add(table);
}

void TestDatabase::writeFile(const QString& name, const QByteArray& bytes) const
{
    ::writeFile(path() + QLatin1Char('/') + name, bytes);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so no test goes on with half a file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QByteArray TestDatabase::readFile(const QString& name) const
{
    return ::readFile(path() + QLatin1Char('/') + name);
}

fixture::TableContents makeTable(const QString& fileName, std::vector<fixture::Field> fields, int keyFields)
{
    fixture::TableContents table;
    table.fileName = fileName;
    table.fields = std::move(fields);
    table.primaryKeyFields = keyFields;
    return table;
}
