#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Debian's Chromium, headless, with the network cut off (every request goes
// to a proxy that is not there) and a fresh profile for each run.

// The document of each page after loading and running its scripts, as
// --dump-dom writes it, in the order of the files; several browsers run at
// once. An empty result is a browser that failed, with a gtest failure
// saying why.
std::vector<QByteArray> renderedDocuments(const QStringList& htmlFiles);

// A screenshot of the page's first screen, written to pngFile; false, with a
// gtest failure, when the browser failed.
bool screenshotOf(const QString& htmlFile, const QString& pngFile);
