// Importing the solutions of a 10,000-level collection into a solution
// database that already holds 100,000 records: reading the collection,
// looking every board up by its key and appending the new rows in one
// transaction. Each run starts from a copy of the same store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "bench_levels.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "records/collection_import.h"
#include "root/globals.h"

namespace {

constexpr int kStoredRecords = 100000;
constexpr int kLevels = 10000;

// Doubles as the mark that setUp has run, and names the directory main removes at the end.
std::string g_dir;
std::string g_collection;

// A 9 x 10 level whose last board line spells n in walls, with key lines
// and a solution, about 400 bytes.
std::string oneLevel(int n) {
    std::string bits;
    // Lowest bit first: n = 5 gives "# #" and eleven blanks. Fourteen bits reach 16383, enough to
    // give each of the 10,000 levels a board, and so a key, of its own.
    for (int b = 0; b < 14; ++b) bits += (n >> b) & 1 ? '#' : ' ';
    return benchLevelBoard() +
           "#" + bits + "#\r\n"
           "Title: level " + std::to_string(n) + "\r\n"
           "Author: someone\r\n"
           "Solution (123/45): uuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrruuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrr\r\n"
           "uuLLddRRuuLLddRRuuLLddRRuuLLddRRuullddrr\r\n"
           "\r\n";
}

std::string basePath() { return files::runDir() + "\\base.edb"; }
std::string storePath() { return files::runDir() + "\\qvtxz.edb"; }

void setUp() {
    if (!g_dir.empty()) return;
    std::string templ = (std::filesystem::temp_directory_path() / "tovik-bench-import-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    g_dir = mkdtemp(templ.data());
    files::setRunDirNative(g_dir);
    initGlobals();
    createRecordsDb(basePath());
    recstore::RecordStore s;
    s.open(basePath(), databasePassword());
    // All 100,000 appends share one batch.
    s.beginBatch();
    const std::string board = "#######\r\n#@ $ .#\r\n#######\r\n";
    for (int i = 1; i <= kStoredRecords; ++i) {
        // The keys are digests of "stored N", not of the board, so the rows have distinct keys
        // although they share one board text, and no imported level matches them.
        SolutionRow row = newSolutionRow(digest::md5Hex("stored " + std::to_string(i)), board, 230, 78,
                                         std::string(230, 'u'), 3, 7, "2026年1月1日");
        s.appendRecord({row.fields.begin(), row.fields.end()});
    }
    s.commitBatch();
    freeGlobals();
    for (int n = 1; n <= kLevels; ++n) g_collection += oneLevel(n);
}

void BM_ImportCollectionIntoLargeStore(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        // Without a fresh copy, the second run would find every level already stored and add none.
        std::filesystem::remove(files::toNative(storePath()));
        files::copyFile(basePath(), storePath());
        initGlobals();
        // findSolutionRow returns 0 and appendSolutionRows refuses while this flag is 0, so it has
        // to be set from the result.
        G().app.recordsDbOpen = openRecordsDb(storePath()) ? 1 : 0;
        state.ResumeTiming();

        const ImportPlan plan = planCollectionImport(
            g_collection, [](const std::string& key) { return findSolutionRow(key) != 0; }, recordDateText());
        const bool written = appendSolutionRows(plan.rows);

        state.PauseTiming();
        // Checked with the clock stopped; the store must now hold 110,000 records.
        if (!written || plan.summary.added != kLevels || G().app.recordsDb->recordCount() != kStoredRecords + kLevels)
            state.SkipWithError("the import did not add every level");
        freeGlobals();
        // The clock has to run again before the next round, because PauseTiming expects a running
        // timer.
        state.ResumeTiming();
    }
    // The constant is multiplied by the number of iterations before it is divided by the time, so
    // the figure is levels per second over all runs.
    state.counters["levels/s"] = benchmark::Counter(kLevels, benchmark::Counter::kIsIterationInvariantRate);
}

// The same collection again: every board is found, nothing is written.
void BM_ReimportFindsEveryBoard(benchmark::State& state) {
    setUp();
    std::filesystem::remove(files::toNative(storePath()));
    files::copyFile(basePath(), storePath());
    initGlobals();
    G().app.recordsDbOpen = openRecordsDb(storePath()) ? 1 : 0;
    // The lookup answers "not found" for every key, so the plan holds all levels and the store is
    // filled before the timed loop. The date does not matter here and stays empty.
    appendSolutionRows(planCollectionImport(g_collection, [](const std::string&) { return false; }, "").rows);
    for (auto _ : state) {
        const ImportPlan plan = planCollectionImport(
            g_collection, [](const std::string& key) { return findSolutionRow(key) != 0; }, recordDateText());
        // This also catches a failed filling above, since missing boards would not count as
        // duplicates.
        if (plan.summary.duplicates != kLevels) state.SkipWithError("a stored board was not found");
        benchmark::DoNotOptimize(plan.rows.size());
    }
    freeGlobals();
}

}  // namespace

// Three fixed iterations, as each one handles the whole collection.
BENCHMARK(BM_ImportCollectionIntoLargeStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReimportFindsEveryBoard)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, a failed removal does not throw at the end of the run.
    std::error_code ec;
    // The name is empty when a filter kept both benchmarks from running.
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
    return 0;
}
