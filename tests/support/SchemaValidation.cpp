/*
 * Locates the JSON Schemas in the source tree's docs folder and has a Python script check
 * documents against one of them. The validator runs as a separate process, and its output becomes
 * the failure message.
 */
#include "SchemaValidation.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QString schemaPath(const char* schemaFile)
{
    return QStringLiteral(TESSARUNE_SOURCE_DIR "/docs/") + QLatin1String(schemaFile);
}

QJsonObject schemaDocument(const char* schemaFile)
{
    QFile file(schemaPath(schemaFile));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << schemaFile;
    return QJsonDocument::fromJson(file.readAll()).object();
}

void expectValidAgainstSchema(const char* schemaFile, const QStringList& documentFiles)
{
    QProcess validator;
    validator.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(TESSARUNE_SOURCE_DIR "/tests/support/validate-json.py"), schemaPath(schemaFile)}
            + documentFiles);
    // A validator that cannot start or takes over two minutes fails here, and ASSERT leaves the
    // function before an exit code without meaning is read.
    ASSERT_TRUE(validator.waitForFinished(120000));
    EXPECT_EQ(validator.exitCode(), 0) << validator.readAllStandardOutput().toStdString()
                                       << validator.readAllStandardError().toStdString()
                                       << "(bash scripts/install-dependencies.sh installs python3-jsonschema)";
}
