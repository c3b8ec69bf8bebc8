// The limits of LibreOffice's conversions, as the import window shows them:
// they measure its work, never the clock, which a busy machine stretches.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/spreadsheet.h"
#include "sheet_import_fixture.h"
#include "support/processes.h"
#include "support/workbook_files.h"

namespace {

class SheetLimits : public testing_support::SheetImportTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
        dialogs.boxes.clear();
    }
    // The processes whose ids the converter wrote to these files of bin()
    // have ended.
    void expectEnded(std::initializer_list<const char*> pidFiles) {
        for (const char* pidFile : pidFiles) {
            pid_t pid = 0;
            ASSERT_TRUE(std::ifstream(bin() + pidFile) >> pid) << pidFile;
            EXPECT_TRUE(testing_support::processEnds(pid)) << pidFile << " " << pid << " still runs";
        }
    }
};

// A conversion that computes without end, in a process the converter
// started, is ended once the converter's processes have used more processor
// time than the limit, with all of them; the load fails with a message that
// names the limit, and nothing is loaded.
TEST_F(SheetLimits, AConversionPastItsProcessorTimeIsEndedAndSaysSo) {
    fakeConverter("sh -c 'echo $$ > \"" + bin() + "/child.pid\"; while :; do :; done' &\n"
                  "echo $$ > '" + bin() + "/converter.pid'\n"
                  "wait\n");
    dir.write("busy.xlsx", std::string("PK\x03\x04 a workbook that never ends"));
    sheet::setConversionProcessorTimeLimit(500);
    withImportWindow([&] {
        load("busy.xlsx");
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"LibreOffice 读取此表格文件所用处理器时间超过 1 秒，已停止读取：" +
                                                        dir.native() + "/busy.xlsx"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"载入失败"});
    expectEnded({"/converter.pid", "/child.pid"});
}

// A conversion that crawls along, using a tick of processor time now and
// then, is neither hung nor soon over its processor time: at its clock limit
// it is ended with every process it started, and the load fails with a
// message that names that limit. (Should the limit not act, the converter
// ends by itself after half a minute.)
TEST_F(SheetLimits, AConversionThatCrawlsIsEndedAtItsClockLimitAndSaysSo) {
    fakeConverter("sh -c 'echo $$ > \"" + bin() + "/child.pid\"; exec sleep 60' &\n"
                  "echo $$ > '" + bin() + "/converter.pid'\n"
                  "i=0\n"
                  "while [ $i -lt 30 ]; do\n"
                  "    j=0; while [ $j -lt 1000 ]; do j=$((j + 1)); done\n"
                  "    sleep 1; i=$((i + 1))\n"
                  "done\n");
    dir.write("slow.xlsx", std::string("PK\x03\x04 a workbook read at a crawl"));
    sheet::setConversionClockLimit(1500);
    withImportWindow([&] {
        load("slow.xlsx");
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"LibreOffice 读取此表格文件超过 2 秒，已停止读取：" +
                                                        dir.native() + "/slow.xlsx"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"载入失败"});
    expectEnded({"/converter.pid", "/child.pid"});
}

// A small workbook, read by the real LibreOffice on one processor that six
// programs computing without end share with it: LibreOffice needs some two to
// seven seconds of processor time (more where the machine's other processors
// are busy too) and gets a seventh of the processor, so the player waits some
// fifteen to fifty seconds. Under the game's own limit of processor time it
// loads, with room for a slower machine, where that many seconds of the clock
// could refuse it.
TEST_F(SheetLimits, AWorkbookLoadsOnAMachineBusyWithOtherPrograms) {
    using testing_support::WorkbookCell;
    dir.write("small.xls", testing_support::xlsWorkbook({{{WorkbookCell{0, 0, "关卡数据"}, WorkbookCell{0, 7, "创建时间"},
                                                           WorkbookCell{1, 0, "#####|#@$.#|#####"}, WorkbookCell{1, 6, "T1"}},
                                                          {{2, 8}}}}));
    sheet::setConversionProcessorTimeLimit(sheet::kConversionProcessorMs);
    std::vector<std::vector<std::string>> grid;
    withImportWindow([&] {
        const testing_support::BusyProcessor busy(6);
        load("small.xls");
        grid = ui::gridCells(w(), gbk("表格1"));
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(cp::gbkToUtf8(grid[0][0]), "关卡数据");
    EXPECT_EQ(grid[1][0], "#####|#@$.#|#####");
    EXPECT_EQ(grid[1][6], "T1");
}

}  // namespace
