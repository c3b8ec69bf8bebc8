// The record lookup that every level load runs, against stores of 1,000 to
// 100,000 records. The key looked up is the last one appended (the worst
// case for a scan from record 1) or one that is not there at all; the time
// per lookup should stay flat as the store grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "root/globals.h"

namespace {

struct Fixture {
    std::string dir;
    int records = 0;
};

std::map<int, Fixture> made;

// One store per size, built once and kept for the whole run.
Fixture& storeWith(int records) {
    Fixture& f = made[records];
    if (f.records == records) return f;
    std::string templ = (std::filesystem::temp_directory_path() / "tovik-bench-XXXXXX").string();
    f.dir = mkdtemp(templ.data());
    files::setRunDirNative(f.dir);
    const std::string path = files::runDir() + "\\qvtxz.edb";
    createRecordsDb(path);
    recstore::RecordStore s;
    s.open(path, databasePassword());
    s.beginBatch();
    for (int i = 1; i <= records; ++i) {
        s.append();
        s.writeText(i, recKey, digest::md5Hex("level " + std::to_string(i)));
        s.writeText(i, recBestMoves, "230/78");
        s.writeText(i, recBestPushes, "230/78");
        s.writeBytes(i, recFirstLurd, std::string(230, 'u'));
    }
    s.commitBatch();
    f.records = records;
    return f;
}

void openStore(const Fixture& f) {
    files::setRunDirNative(f.dir);
    initGlobals();
    auto& a = G().app;
    a.recordsDbOpen = openRecordsDb(files::runDir() + "\\qvtxz.edb") ? 1 : 0;
    a.levelLines.redim(1, 101);
    a.levelCount = 1;
    a.currentLevel = 1;
    // The first use numbers the records once per connection; the loop
    // measures the lookups after it.
    a.recordsDb->recordCount();
}

// Board lines whose BoardText digests to the key of record n: the key is
// the digest of the board text, so store that text's digest under record n.
void useLevelOfRecord(recstore::RecordStore& s, int n) {
    auto& a = G().app;
    a.levelLines(1, 1) = "#####";
    a.levelLines(1, 2) = "#@$.#";
    a.levelLines(1, 3) = "#####";
    s.writeText(n, recKey, recordKey(boardText(1)));
}

void BM_LookUpLastRecord(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    Fixture& f = storeWith(records);
    openStore(f);
    useLevelOfRecord(*G().app.recordsDb, records);
    for (auto _ : state) {
        lookUpLevelRecord();
        benchmark::DoNotOptimize(G().app.levelRecordNo);
    }
    if (G().app.levelRecordNo != records) state.SkipWithError("the lookup found the wrong record");
    G().app.recordsDb->writeText(records, recKey, digest::md5Hex("level " + std::to_string(records)));
    freeGlobals();
}

void BM_LookUpMissingLevel(benchmark::State& state) {
    Fixture& f = storeWith(static_cast<int>(state.range(0)));
    openStore(f);
    G().app.levelLines(1, 1) = "#######";
    G().app.levelLines(1, 2) = "#@ $ .#";
    G().app.levelLines(1, 3) = "#######";
    for (auto _ : state) {
        lookUpLevelRecord();
        benchmark::DoNotOptimize(G().app.levelRecordFound);
    }
    if (G().app.levelRecordFound) state.SkipWithError("a missing level was found");
    freeGlobals();
}

// What a start pays once: opening the store and the first lookup, which
// numbers the records (this one does grow with the store).
void BM_OpenAndFirstLookUp(benchmark::State& state) {
    Fixture& f = storeWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        openStore(f);
        lookUpLevelRecord();
        benchmark::DoNotOptimize(G().app.levelRecordFound);
        state.PauseTiming();
        freeGlobals();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_OpenAndFirstLookUp)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpLastRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookUpMissingLevel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    for (auto& [n, f] : made) std::filesystem::remove_all(f.dir, ec);
    return 0;
}
