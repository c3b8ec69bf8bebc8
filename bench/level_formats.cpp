// The converters on large collections: an SLC collection of 10,000 levels,
// and a workbook of 10,000 rows written and read back; the CSV LibreOffice
// writes for a sheet with a level in row 1,000,000, read as it comes; the
// load of a 400-level .xls workbook as LibreOffice saved it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "convert/excel_rows.h"
#include "convert/sheet_export.h"
#include "convert/sheet_import.h"
#include "convert/slc_format.h"
#include "platform/codepage.h"
#include "platform/process.h"
// The tests' sample generator, compiled in: benchmarks do not link the test support.
#include "root/globals.h"
#include "support/slc_samples.cpp"

namespace {

constexpr int kLevels = 10000;

void BM_ReadSlcCollection(benchmark::State& state) {
    const testing_support::SlcSample sample = testing_support::publicStyleSlc(kLevels);
    for (auto _ : state) {
        const SlcImport r = readSlcFile(sample.bytes);
        if (r.levelCount != kLevels) state.SkipWithError("levels lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.bytes.size()));
}
BENCHMARK(BM_ReadSlcCollection)->Unit(benchmark::kMillisecond);

std::vector<SheetRow> workbookRows() {
    std::vector<SheetRow> rows;
    for (int n = 1; n <= kLevels; ++n)
        rows.push_back({"  #######|###--@--#|#--$-$--#|#-.#.##-#|#-$-*-$-#|#--.#.--#|##--$--##|-#--.--#|-#######", "9",
                        "9", "6", gbk("作者 ") + std::to_string(n), "", gbk("第") + std::to_string(n) + gbk("关 & <x>"),
                        gbk("2024年5月1日")});
    return rows;
}

void BM_WriteWorkbook(benchmark::State& state) {
    initGlobals();
    initExcelRowTemplates();
    const std::vector<SheetRow> rows = workbookRows();
    const std::vector<std::string> header(8, "h");
    for (auto _ : state) benchmark::DoNotOptimize(excelWorkbookText(G().convert.excelRowTemplates, header, rows));
    freeGlobals();
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond);

void BM_ReadWorkbook(benchmark::State& state) {
    initGlobals();
    initExcelRowTemplates();
    const std::string book = excelWorkbookText(G().convert.excelRowTemplates, std::vector<std::string>(8, "h"), workbookRows());
    freeGlobals();
    for (auto _ : state) {
        const SheetGrid grid = readHtmlWorkbook(book);
        if (grid.size() != kLevels + 1) state.SkipWithError("rows lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

// A million lines of eight empty fields between two levels, in the pieces of
// 64 kB the conversion hands on. (What it holds meanwhile, the two rows, is
// held to a memory limit by the import's tests.)
void BM_ReadCsvOfAMillionRows(benchmark::State& state) {
    std::string csv = "#####|#@$.#|#####,5,3,1,A,,T1,\n";
    for (int n = 0; n < 999998; ++n) csv += ",,,,,,,\n";
    csv += "#####|#.$@#|#####,5,3,1,B,,T2,\n";
    for (auto _ : state) {
        CsvWorkbookReader reader;
        for (std::size_t at = 0; at < csv.size(); at += 1 << 16) reader.read(std::string_view(csv).substr(at, 1 << 16));
        if (reader.finish().size() != 2) state.SkipWithError("rows lost");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadCsvOfAMillionRows)->Unit(benchmark::kMillisecond);

double childSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The export's workbook of 400 levels, saved again by LibreOffice as an
// .xls file ("MS Excel 97"), loaded as the import window loads it. The
// time is the player's wait; child_cpu_s is the processor time of the
// programs the load started.
void BM_LoadXlsWorkbook(benchmark::State& state) {
    constexpr int kXlsLevels = 400;
    std::string pattern = (std::filesystem::temp_directory_path() / "tovik-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const std::filesystem::path folder = pattern;
    initGlobals();
    initExcelRowTemplates();
    std::vector<SheetRow> rows = workbookRows();
    rows.resize(kXlsLevels);
    std::vector<std::string> header = {gbk("关卡数据"), "", "", "", "", "", "", gbk("创建时间")};
    // The export's own workbook is a page named .xls, as LibreOffice takes it.
    std::filesystem::create_directories(folder / "export");
    std::ofstream(folder / "export" / "book.xls", std::ios::binary) << excelWorkbookText(G().convert.excelRowTemplates, header, rows);
    freeGlobals();
    const std::string soffice = proc::findProgram("soffice");
    if (soffice.empty()) return state.SkipWithError("no LibreOffice");
    const proc::RunResult made =
        proc::run(soffice,
                  {"--headless", "--norestore", "-env:UserInstallation=file://" + (folder / "profile").string(),
                   "--convert-to", "xls:MS Excel 97", "--outdir", folder.string(), (folder / "export" / "book.xls").string()},
                  folder.string());
    if (made.exitCode != 0 || !std::filesystem::exists(folder / "book.xls"))
        return state.SkipWithError("LibreOffice made no .xls");
    const double childBefore = childSeconds();
    for (auto _ : state) {
        const WorkbookLoad load = loadWorkbook((folder / "book.xls").string());
        if (load.status != WorkbookStatus::Ok || load.grid.size() != kXlsLevels + 1) state.SkipWithError("rows lost");
    }
    state.counters["child_cpu_s"] =
        benchmark::Counter(childSeconds() - childBefore, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadXlsWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
