/*
 * Loads local HTML files in Chromium and hands back the resulting document or a screenshot. Each
 * page gets its own process and profile folder; starting and waiting are separate steps, so
 * several browsers can work at the same time. A failure is recorded in gtest and also shows in the
 * result.
 */
#include "HeadlessBrowser.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kBrowsersAtOnce = 3;
constexpr int kBrowserTimeoutMs = 120000;

// Members are destroyed in reverse order, so the process ends before its profile folder is
// removed.
struct BrowserRun {
    QTemporaryDir profile;
    QProcess process;
};

std::unique_ptr<BrowserRun> startBrowser(const QStringList& request, const QString& htmlFile)
{
    auto run = std::make_unique<BrowserRun>();
    // Chromium by itself sends loopback requests past a proxy; <-loopback> takes that exception
    // away, so they are cut off too.
    run->process.start(QStringLiteral("chromium"),
                       QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                   QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                   QStringLiteral("--hide-scrollbars"),
                                   QStringLiteral("--user-data-dir=") + run->profile.path(),
                                   QStringLiteral("--proxy-server=http://127.0.0.1:9"),
                                   QStringLiteral("--proxy-bypass-list=<-loopback>")}
                           + request + QStringList{QUrl::fromLocalFile(htmlFile).toString()});
    return run;
}

bool finishedWell(BrowserRun& run, const QString& htmlFile)
{
    const bool finished = run.process.waitForFinished(kBrowserTimeoutMs);
    EXPECT_TRUE(finished && run.process.exitStatus() == QProcess::NormalExit && run.process.exitCode() == 0)
        << "chromium on " << htmlFile.toStdString() << ": " << run.process.readAllStandardError().toStdString();
    return finished && run.process.exitCode() == 0;
}

} // namespace

std::vector<QByteArray> renderedDocuments(const QStringList& htmlFiles)
{
    std::vector<QByteArray> documents(std::size_t(htmlFiles.size()));
    // Files go in batches: seven files run as 0 to 2, 3 to 5 and then 6 alone. A batch is finished
    // before the next one starts.
    for (qsizetype first = 0; first < htmlFiles.size(); first += kBrowsersAtOnce) {
        std::vector<std::unique_ptr<BrowserRun>> runs;
        for (qsizetype i = first; i < htmlFiles.size() && i < first + kBrowsersAtOnce; ++i)
            runs.push_back(startBrowser({QStringLiteral("--dump-dom")}, htmlFiles[i]));
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto file = std::size_t(first) + r;
            // The result goes to the file's own slot, so a failed browser leaves its slot empty
            // without shifting the others.
            if (finishedWell(*runs[r], htmlFiles[qsizetype(file)]))
                documents[file] = runs[r]->process.readAllStandardOutput();
        }
    }
    return documents;
}

bool screenshotOf(const QString& htmlFile, const QString& pngFile)
{
    const auto run = startBrowser(
        {QStringLiteral("--window-size=1280,1024"), QStringLiteral("--screenshot=") + pngFile}, htmlFile);
    return finishedWell(*run, htmlFile);
}
