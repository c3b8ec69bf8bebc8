// Opening the level database window on a store of 100,000 records, until
// its first page has been painted: the window loaded from its definition,
// the store opened over the window's own connection, the records numbered,
// the rows in view read and drawn, the picture of record 1 composed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "records/records_state.h"
#include "root/globals.h"
#include "root/startup.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/record_grid.h"
#include "platform/runtime.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "records/records_commands.h"

namespace {

std::string g_dir;
// Filled by closeOncePainted, which takes no arguments and returns nothing, and checked by the
// benchmark loop after each opening.
long g_rowsRead = 0;

// Needs files::runDir() and the globals set up first, as boot does. All records go into one batch,
// committed once after the last append.
void makeStore(int records) {
    const std::string path = files::runDir() + "\\qvtxz.edb";
    createRecordsDb(path);
    recstore::RecordStore s;
    s.open(path, databasePassword());
    s.beginBatch();
    const std::string board = "#######\r\n#@ $ .#\r\n#######\r\n";
    for (int i = 1; i <= records; ++i) {
        // The digest of "stored 1", "stored 2" and so on gives each record its own key, while the
        // board and the solution stay the same.
        SolutionRow row = newSolutionRow(digest::md5Hex("stored " + std::to_string(i)), board, 230, 78,
                                         std::string(230, 'u'), 3, 7, gbk("2026年1月1日"));
        s.appendRecord({row.fields.begin(), row.fields.end()});
    }
    s.commitBatch();
}

// The library may call the benchmark function several times while it settles the iteration count,
// so a filled g_dir marks the work as done. Only the first call's record count matters.
void boot(int records) {
    if (!g_dir.empty()) return;
    static std::string argv0 = "bench";
    // Static, because QApplication keeps referring to argc and argv for as long as it lives.
    static char* argv[] = {argv0.data(), nullptr};
    static int argc = 1;
    // Must precede rt::start; the final 0 lets a platform already set in the environment win.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rt::start(argc, argv);
    std::string templ = (std::filesystem::temp_directory_path() / "tovik-bench-dbwindow-XXXXXX").string();
    g_dir = mkdtemp(templ.data());
    files::setRunDirNative(g_dir);
    initGlobals();
    makeStore(records);
    freeGlobals();
    ui::setMessageBoxHook([](const ui::MessageBoxCall&) { return ui::Answer::Ok; });
    startProgram();
    ui::showWindow(G().mainWindow);
    ui::activateWindow(G().mainWindow);
    rt::processEvents();
}

// Paints the shown window once, as the screen would, and closes it.
void closeOncePainted() {
    // Without a window yet, this tick does nothing and a later one tries again.
    const ui::WindowId w = G().records.levelDbWindow;
    if (!w) return;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == "LevelDatabaseWindow") top->grab();
    // Read after the grab, so that rows fetched by the painting are counted.
    g_rowsRead = recgrid::recordsRead(w, gbk("表格1"));
    ui::hideWindow(w);
}

void BM_OpenLevelDatabaseWindow(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    boot(records);
    const timer::TimerId t = timer::create(closeOncePainted);
    for (auto _ : state) {
        // Started before the command, so that closeOncePainted can fire once the window is up.
        timer::setPeriod(t, 1);
        cmdOpenLevelDatabase();
        timer::setPeriod(t, 0);
        if (g_rowsRead == 0 || g_rowsRead > 256) state.SkipWithError("the window did not read just its first page");
    }
    timer::destroy(t);
    state.counters["rows read"] = static_cast<double>(g_rowsRead);
}

}  // namespace

BENCHMARK(BM_OpenLevelDatabaseWindow)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // g_dir stays empty when a filter skips the benchmark. The error code keeps a failed removal
    // from throwing.
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
    return 0;
}
