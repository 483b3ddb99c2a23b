#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The folder of real Paradox databases (the build's TESSARUNE_CORPUS_DIR).
inline QString corpusDir()
{
    return QStringLiteral(TESSARUNE_CORPUS_DIR);
}

inline QString corpusFolder(const char* database)
{
    return corpusDir() + QLatin1Char('/') + QLatin1String(database);
}

// The databases of the corpus, each a folder, by name.
inline QStringList corpusDatabases()
{
    return QDir(corpusDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Skips the test when the corpus is absent, except under CI (CI=true), where
// a missing corpus is a fault of the set-up and fails the test.
#define REQUIRE_CORPUS()                                                                                               \
    do {                                                                                                               \
        if (!QDir(corpusDir()).exists()) {                                                                             \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                   \
                FAIL() << "the corpus folder " << corpusDir().toStdString() << " is absent under CI";                  \
            GTEST_SKIP() << "the corpus folder " << corpusDir().toStdString() << " is absent";                         \
        }                                                                                                              \
    } while (false)
