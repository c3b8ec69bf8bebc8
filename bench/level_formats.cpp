// The converters on large collections: an SLC collection of 10,000 levels,
// and a workbook of 10,000 rows written and read back; the CSV LibreOffice
// writes for a sheet with a level in row 1,000,000, read as it comes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "convert/excel_rows.h"
#include "convert/sheet_export.h"
#include "convert/sheet_import.h"
#include "convert/slc_format.h"
#include "platform/codepage.h"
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

}  // namespace

BENCHMARK_MAIN();
