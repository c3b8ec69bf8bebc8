// The converters on large collections: an SLC collection of 10,000 levels,
// and a workbook of 10,000 rows written and read back.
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

}  // namespace

BENCHMARK_MAIN();
