// Start-up and click costs over large generated databases.
#include "LargeDatabase.h"
#include "ReadHeads.h"

#include "engine/Session.h"
#include "engine/TableReader.h"
#include "ui/Catalogue.h"
#include "ui/FieldsPage.h"
#include "ui/IndexesPage.h"
#include "ui/ListBox.h"
#include "ui/TablesPage.h"
#include "ui/TfrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

// An empty TESSARUNE_BENCH_DIR counts as unset. The fallback depends on the working directory, so
// a run started elsewhere looks for its databases in another place.
QString benchRoot()
{
    const QString configured = qEnvironmentVariable("TESSARUNE_BENCH_DIR");
    return configured.isEmpty() ? QDir::currentPath() + QStringLiteral("/bench-data") : configured;
}

// The first call for a size may have to build the directory, so the benchmarks call this ahead of
// their timed loops.
QString database(int tableCount)
{
    return largeDatabase(benchRoot(), tableCount);
}

// Heap bytes in use (glibc), in MiB.
double heapInUseMiB()
{
    // uordblks leaves out the large blocks that malloc maps separately; glibc reports those in
    // hblkhd.
    return double(mallinfo2().uordblks) / (1024 * 1024);
}

// The reference: what it costs just to read the first 4 KiB of every file
// that holds definitions.
void BM_ReadFirst4KiBOfDefinitionFiles(benchmark::State& state)
{
    const QString path = database(int(state.range(0)));
    for (auto _ : state) {
        const std::uint64_t total = readFirst4KiBOfDefinitionFiles(QFile::encodeName(path).constData());
        benchmark::DoNotOptimize(total);
    }
}

// A new Session in each round keeps whatever an earlier one held from shortening the read. The
// callback receives a callable and has to call it to reach the fields; their sum gives
// DoNotOptimize a result that depends on the reading.
void BM_ReadAllDefinitions(benchmark::State& state)
{
    const QString path = database(int(state.range(0)));
    for (auto _ : state) {
        Session session;
        std::size_t fields = 0;
        readTables(session, path, session.tableNames(path), {},
                   [&](const QString&, const auto& table) { fields += table().fields.size(); });
        benchmark::DoNotOptimize(fields);
    }
}

void BM_BuildCatalogue(benchmark::State& state)
{
    const QString path = database(int(state.range(0)));
    for (auto _ : state) {
        // Taken before the session exists, so the counter covers the session's heap as well as the
        // catalogue's. The counter is assigned, not added up: the last round's value is the one
        // reported.
        const double before = heapInUseMiB();
        Session session;
        Catalogue catalogue = buildCatalogue(session, path);
        state.counters["catalogue_MiB"] = heapInUseMiB() - before;
        benchmark::DoNotOptimize(catalogue.FAllFldNames.names().size());
    }
}

void BM_ConstructAndShowWindow(benchmark::State& state)
{
    const QString path = database(int(state.range(0)));
    for (auto _ : state) {
        Session session;
        auto window = std::make_unique<TfrmMain>(path, buildCatalogue(session, path));
        window->show();
        // Showing a window leaves paint and layout events queued; without this call their cost
        // would escape the timing.
        QApplication::processEvents();
        // Closing the window is not part of its start.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// One shown window over the largest database, shared by the click benchmarks.
TfrmMain& largeWindow()
{
    // Built on the first call, which the click benchmarks make before their timed loops. The
    // window is never deleted: a static object would be destroyed after main's QApplication, which
    // no widget may outlive.
    static TfrmMain* window = [] {
        Session session;
        auto* w = new TfrmMain(database(10000), buildCatalogue(session, database(10000)));
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

// findChild gives null when no ListBox has this object name, and callers use the result unchecked,
// so the name must match the window's exactly.
ListBox* listNamed(const char* name)
{
    return largeWindow().findChild<ListBox*>(QLatin1String(name));
}

void selectRow(ListBox* list, int row)
{
    list->setCurrentRow(row);
}

void BM_lbxFldNamesClick(benchmark::State& state)
{
    ListBox* names = listNamed("lbxFldNames");
    int row = 0;
    for (auto _ : state) {
        // Steps through the rows and wraps round: with 3 names the rows are 0, 1, 2, 0. The list
        // must hold at least one name, or the remainder divides by zero.
        selectRow(names, row++ % names->count());
        largeWindow().fieldsPage().lbxFldNamesClick();
    }
}

void BM_lbxIdxNamesClick(benchmark::State& state)
{
    ListBox* names = listNamed("lbxIdxNames");
    int row = 0;
    for (auto _ : state) {
        selectRow(names, row++ % names->count());
        largeWindow().indexesPage().lbxIdxNamesClick();
    }
}

void BM_rgFldNameFltrClick(benchmark::State& state)
{
    // These buttons are pressed through click(), so signal delivery is timed too; the list
    // benchmarks call their handlers directly.
    const auto buttons
        = largeWindow().findChild<QGroupBox*>(QStringLiteral("rgFldNameFltr"))->findChildren<QAbstractButton*>();
    int item = 0;
    for (auto _ : state)
        buttons[item++ % buttons.size()]->click();
}

// Selects the table with the most fields on the Tables page.
void selectWidestTable()
{
    ListBox* tables = listNamed("lbxTblNames");
    int widest = 0;
    std::size_t most = 0;
    for (int row = 0; row < tables->count(); ++row) {
        selectRow(tables, row);
        largeWindow().tablesPage().lbxTblNamesClick();
        const auto count = std::size_t(listNamed("lbxFldsForTblName")->count());
        if (count > most)
            most = count, widest = row;
        // Ends the search early, so the table chosen is the first with 128 fields or more, or else
        // the widest of all. Field counts of 10, 40, 40 and 130 end it at row 3; without the 130,
        // row 1 wins, as a tie keeps the earlier row.
        if (most >= 128)
            break;
    }
    // The loop leaves the last table it tried selected. This selects the right one but does not
    // show its fields: callers still have to run lbxTblNamesClick.
    selectRow(tables, widest);
}

void BM_lbxTblNamesClick_WidestTable(benchmark::State& state)
{
    selectWidestTable();
    for (auto _ : state)
        largeWindow().tablesPage().lbxTblNamesClick();
}

void BM_mniSortedClick(benchmark::State& state)
{
    const bool toSorted = state.range(0) == 1;
    selectWidestTable();
    largeWindow().tablesPage().lbxTblNamesClick();
    ListBox* fields = listNamed("lbxFldsForTblName");
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed click must switch towards toSorted. When sorting is timed, the first timed
        // click sorts the list, so the next round finds it sorted and undoes that with an untimed
        // click.
        if (fields->isSorted() == toSorted)
            largeWindow().tablesPage().mniSortedClick();
        state.ResumeTiming();
        largeWindow().tablesPage().mniSortedClick();
    }
}

} // namespace

BENCHMARK(BM_ReadFirst4KiBOfDefinitionFiles)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllDefinitions)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogue)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConstructAndShowWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Benchmarks run in the order registered here, and the click benchmarks share one window. The
// filter benchmark can leave another filter set, so moving it ahead of the field name benchmark
// could change the list that one steps through.
BENCHMARK(BM_lbxFldNamesClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lbxIdxNamesClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rgFldNameFltrClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lbxTblNamesClick_WidestTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mniSortedClick)->Arg(1)->Arg(0)->ArgName("toSorted")->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    // Has to come before QApplication, which picks its platform while it is constructed. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Name comparisons cost most under a real locale's collation rules.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Qt takes its own options out of argc and argv first, so the benchmark library parses only
    // what is left.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
