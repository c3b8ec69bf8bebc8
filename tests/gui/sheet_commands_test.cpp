#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_text.h"
#include "convert/convert_state.h"
#include "convert/sheet_import_window.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/process.h"
#include "platform/record_store.h"
#include "platform/spreadsheet.h"
#include "support/fake_site.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"
#include "support/processes.h"
#include "support/workbook_files.h"
#include "sheet_import_fixture.h"

using testing_support::GameTest;
using testing_support::triggerMenuItem;

namespace {

// Chinese titles and authors, quotes, "&" and markup in the values.
const std::string kCollection =
    "#####\r\n#@$.#\r\n#####\r\nTitle:" + gbk("第一关 \"引号\" & 'x'") + "\r\nAuthor:" + gbk("张三") +
    "\r\nAuthor+:x<y & z\r\nTime:" + gbk("2024年5月1日") + "\r\n\r\n"
    "######\r\n#@ $.#\r\n# $. #\r\n######\r\nTitle:a</td><td>b\r\nAuthor:A+B\r\n\r\n"
    "#####\r\n#+*$#\r\n#####\r\n";

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }

struct LevelValues {
    std::vector<std::string> board;
    std::string title, author, adapter, time;
    bool operator==(const LevelValues&) const = default;
};
std::vector<LevelValues> levelsOf(const std::string& bytes) {
    const CollectionText c = parseCollection(bytes, true);
    std::vector<LevelValues> out;
    for (int n = 1; n <= c.levelCount; ++n) {
        const auto lines = c.levelLines.lines(n);
        const LevelKeys k = readKeyLines(c.levelExtraLines.lines(n));
        out.push_back({{lines.begin(), lines.end()}, k.title, k.author, k.adapter, k.time});
    }
    return out;
}

// The files of the run directory with their bytes, by name.
std::vector<std::pair<std::string, std::string>> filesOf(const testing_support::TempRunDir& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.native()))
        if (e.is_regular_file()) files.emplace_back(e.path().filename().string(), dir.read(e.path().filename().string()));
    std::sort(files.begin(), files.end());
    return files;
}

// LibreOffice's sockets in /tmp new since `before` that nothing listens on,
// still there a moment later (another test's LibreOffice may be ending just
// now): what a conversion left behind.
std::vector<std::string> officeSocketsLeft(const std::vector<std::string>& before) {
    const auto dead = [](const std::string& name) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/%s", name.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0;
        ::close(fd);
        return refused && std::filesystem::exists(std::filesystem::symlink_status(address.sun_path));
    };
    std::vector<std::string> left;
    for (const std::string& name : sheet::officeSocketsIn("/tmp"))
        if (std::find(before.begin(), before.end(), name) == before.end() && dead(name)) left.push_back(name);
    if (!left.empty()) {
        ::sleep(3);
        std::erase_if(left, [&](const std::string& name) { return !dead(name); });
    }
    return left;
}

class SheetCommands : public testing_support::SheetImportTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz", kCollection);
        boot();
        dialogs.boxes.clear();
    }
    void exportTo(const std::string& nameUtf8) {
        dialogs.fileChoices.push_back(dir.gamePath(nameUtf8));
        triggerMenuItem("当前打开关卡集转为推箱子关卡专用Excel数据表文件");
    }
    void loadWithoutLibreOffice(const std::string& nameUtf8) {
        const std::string path = std::getenv("PATH");
        setenv("PATH", "/nonexistent", 1);
        load(nameUtf8);
        setenv("PATH", path.c_str(), 1);
    }
    void convertAll(const std::string& outUtf8) {
        dialogs.fileChoices.push_back(dir.gamePath(outUtf8));
        click("按钮3");
    }
    void convertFiltered(const std::string& outUtf8) {
        dialogs.fileChoices.push_back(dir.gamePath(outUtf8));
        click("按钮2");
    }
    void set(const char* control, const std::string& utf8) { ui::setText(w(), gbk(control), gbk(utf8)); }
    void check(const char* control) { ui::setChecked(w(), gbk(control), true); }
};

TEST_F(SheetCommands, ExportThenImportRoundTripsEveryValue) {
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"转换完毕"});
    EXPECT_EQ(dialogs.titles()[0], "操作成功");
    withImportWindow([&] {
        load("book.xls");
        EXPECT_EQ(G().convert.sheetLoaded, 1);
        EXPECT_EQ(ui::gridCells(w(), gbk("表格1")).size(), 4u);
        convertAll("back.xsb");
    });
    const std::vector<LevelValues> back = levelsOf(dir.read("back.xsb"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], (LevelValues{{"#####", "#@$.#", "#####"}, gbk("第一关 \"引号\" & 'x'"), gbk("张三"), "x<y & z",
                                    gbk("2024年5月1日")}));
    EXPECT_EQ(back[1], (LevelValues{{"######", "#@-$.#", "#-$.-#", "######"}, "a</td><td>b", "A", "B", ""}));
    EXPECT_EQ(back[2].board, (std::vector<std::string>{"#####", "#+*$#", "#####"}));
}

TEST_F(SheetCommands, OneExportARunAndAFailureDoesNotUseItUp) {
    exportTo("no such folder/book.xls");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts().back(), "转换完毕");
    EXPECT_EQ(levelsOf(dir.read("book.xls")).size(), 0u);  // the workbook is no level file
    const std::string first = dir.read("book.xls");
    EXPECT_EQ(std::count(first.begin(), first.end(), '|'), 2 + 3 + 2);  // the failed attempt left no rows behind
    exportTo("again.xls");
    EXPECT_EQ(dialogs.texts().back(), "每次启动程序只能转一次");
    EXPECT_EQ(dialogs.titles().back(), "对不起,结构原因");
    EXPECT_FALSE(dir.exists("again.xls"));
}

// An export on a full disk says it failed and leaves the conversion table it
// could not make afresh open as it was; the next export, with room again,
// writes every level once.
TEST_F(SheetCommands, AnExportThatFailedOnAFullDiskSucceedsOnTheNextTry) {
    const std::string table = dir.read("转换数据库.edb");
    {
        const testing_support::FileSizeLimit full;
        exportTo("book.xls");
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.titles()[0], "写入失败");
    EXPECT_FALSE(dir.exists("book.xls"));
    EXPECT_EQ(dir.read("转换数据库.edb"), table);
    EXPECT_TRUE(G().convert.convertDb->isOpen());
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts().back(), "转换完毕");
    const std::string book = dir.read("book.xls");
    EXPECT_EQ(std::count(book.begin(), book.end(), '|'), 2 + 3 + 2);
    EXPECT_EQ(G().convert.convertDb->recordCount(), 0);
}

// A conversion table that a full disk kept from being made afresh, at the
// start (none open) or after an attempt that had stored its rows (still
// holding them), is made afresh by the next export before it stores a row.
TEST_F(SheetCommands, AnExportStartsFromAnEmptyTableWhateverTheLastAttemptLeft) {
    const struct {
        const char* left;
        std::function<void()> leave;
    } cases[] = {
        {"none open", [] { G().convert.convertDb->close(); }},
        {"the rows of a failed attempt",
         [] {
             recstore::RecordStore& db = *G().convert.convertDb;
             ASSERT_TRUE(db.append());
             ASSERT_TRUE(db.writeText(1, 1, "#####|#@$.#|#####"));
         }},
    };
    for (const auto& c : cases) {
        restart();
        dialogs.boxes.clear();
        c.leave();
        exportTo("book.xls");
        ASSERT_FALSE(dialogs.boxes.empty()) << c.left;
        EXPECT_EQ(dialogs.texts().back(), "转换完毕") << c.left;
        const std::string book = dir.read("book.xls");
        EXPECT_EQ(std::count(book.begin(), book.end(), '|'), 2 + 3 + 2) << c.left;
        EXPECT_EQ(G().convert.convertDb->recordCount(), 0) << c.left;
    }
}

// A level with a board line wider than a board may be stops the export
// before its map is made: the box names the level, a workbook already at the
// target keeps its bytes, the conversion table is left empty and the one
// export of the run is still there for a collection that converts.
TEST_F(SheetCommands, ALevelWiderThanABoardStopsTheExportAndLosesNothing) {
    dir.write("wide.xsb", kCollection + "\r\n####\r\n#@$.#\r\n" + std::string(102, '#') + "\r\n");
    dir.write("book.xls", "kept");
    openCollection(dir.gamePath("wide.xsb"));
    ASSERT_EQ(G().app.levelCount, 4);
    dialogs.boxes.clear();
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"第4关有超过 101 列的关卡行，不是可以转换的关卡\r\n没有生成Excel表格文件"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"转换失败"});
    EXPECT_EQ(dir.read("book.xls"), "kept");
    EXPECT_EQ(G().convert.convertDb->recordCount(), 0);
    openCollection(files::runDir() + "\\qv.txz");
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts().back(), "转换完毕");
    const std::string book = dir.read("book.xls");
    EXPECT_EQ(std::count(book.begin(), book.end(), '|'), 2 + 3 + 2);
}

TEST_F(SheetCommands, CancelledExportDialogDoesNotCount) {
    triggerMenuItem("当前打开关卡集转为推箱子关卡专用Excel数据表文件");
    triggerMenuItem("当前打开关卡集转为推箱子关卡专用Excel数据表文件");
    exportTo("book.xls");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"转换完毕"});
}

// Sheets as LibreOffice's flat document (.fods): cells in the formats a
// spreadsheet program gives them, saved by LibreOffice as .xls and .xlsx.
std::string textCell(const std::string& utf8) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + utf8 + "</text:p></table:table-cell>";
}
std::string numberCell(const std::string& value, const std::string& style = "") {
    return "<table:table-cell" + (style.empty() ? "" : " table:style-name=\"" + style + "\"") +
           " office:value-type=\"float\" office:value=\"" + value + "\"/>";
}
// A formula (of LibreOffice's own syntax, quotes as &quot;), its value left
// to LibreOffice to work out.
std::string formulaCell(const std::string& formula, const std::string& style = "") {
    return "<table:table-cell" + (style.empty() ? "" : " table:style-name=\"" + style + "\"") + " table:formula=\"of:" +
           formula + "\"/>";
}
std::string dateCell(const std::string& isoDate, const std::string& style) {
    return "<table:table-cell table:style-name=\"" + style + "\" office:value-type=\"date\" office:date-value=\"" + isoDate +
           "\"/>";
}
std::string row(const std::vector<std::string>& cells) {
    std::string r = "<table:table-row>";
    for (const std::string& c : cells) r += c;
    return r + "</table:table-row>";
}
// `count` empty rows.
std::string emptyRows(int count) {
    return "<table:table-row table:number-rows-repeated=\"" + std::to_string(count) + "\"><table:table-cell/></table:table-row>";
}
// A row of empty cells with a note in column `column` (1 on).
std::string noteRow(int column, const std::string& note) {
    return "<table:table-row><table:table-cell table:number-columns-repeated=\"" + std::to_string(column - 1) +
           "\"/><table:table-cell><office:annotation><text:p>" + note + "</text:p></office:annotation></table:table-cell>"
           "</table:table-row>";
}
// The sheet as LibreOffice's flat document (.fods), or (flat false) as the
// content part of an .ods package.
std::string odfSheet(const std::string& rows, bool flat) {
    const std::string root = flat ? "office:document" : "office:document-content";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<)" + root + R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2")" +
           (flat ? R"( office:mimetype="application/vnd.oasis.opendocument.spreadsheet")" : "") + R"(>
<office:automatic-styles>
<number:date-style style:name="Nymd"><number:year number:style="long"/><number:text>年</number:text><number:month/><number:text>月</number:text><number:day/><number:text>日</number:text></number:date-style>
<number:date-style style:name="Niso"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<number:percentage-style style:name="Npct"><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>
<number:number-style style:name="Nsep"><number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<style:style style:name="ymd" style:family="table-cell" style:data-style-name="Nymd"/>
<style:style style:name="iso" style:family="table-cell" style:data-style-name="Niso"/>
<style:style style:name="pct" style:family="table-cell" style:data-style-name="Npct"/>
<style:style style:name="two" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="sep" style:family="table-cell" style:data-style-name="Nsep"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Sheet1">)" +
           rows + "</table:table></office:spreadsheet></office:body></" + root + ">";
}
std::string fodsSheet(const std::string& rows) { return odfSheet(rows, true); }

// Runs LibreOffice on the files (native paths) with these arguments before them.
void runLibreOffice(const testing_support::TempRunDir& dir, std::vector<std::string> args,
                    const std::vector<std::string>& files) {
    const std::string soffice = proc::findProgram("soffice");
    ASSERT_FALSE(soffice.empty()) << "LibreOffice (libreoffice-calc-nogui) is part of the test setup";
    args.insert(args.begin(), {"--headless", "--norestore", "-env:UserInstallation=file://" + dir.native() + "/lo"});
    args.insert(args.end(), files.begin(), files.end());
    const proc::RunResult r = proc::run(soffice, args, files::runDir());
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0);
}

// A binary workbook reads as its sheet shows it, as the same sheet saved as
// .xlsx does: a formula as its value, dates and numbers in their formats, an
// empty text as an empty cell, whether or not a note lies far out. Each sheet
// is saved by LibreOffice as "MS Excel 97" and as .xlsx; both are loaded in
// the window, and the grids are the texts shown. One test a sheet and kind:
// each runs LibreOffice twice, which a loaded machine stretches several times.
struct ShownSheet {
    const char* name;
    std::string rows;
    std::vector<std::vector<std::string>> shown;  // the level rows
};

std::vector<ShownSheet> shownSheets() {
    const std::string map = textCell("#####|#@$.#|#####");
    return {
        {"Formulas",
         row({map, numberCell("5"), formulaCell("=1+2"), formulaCell("=[.B2]-4"), formulaCell("=&quot;Ski&quot;&amp;&quot;nner&quot;"),
              formulaCell("=UPPER(&quot;ann&quot;)"), textCell("T1"), formulaCell("=DATE(2008;5;1)", "ymd")}),
         {{"#####|#@$.#|#####", "5", "3", "1", "Skinner", "ANN", "T1", "2008年5月1日"}}},
        {"Dates",
         row({map, numberCell("5"), numberCell("3"), numberCell("1"), textCell("A"), textCell(""), textCell("T1"),
              dateCell("2008-05-01", "ymd")}) +
             row({map, numberCell("5"), numberCell("3"), numberCell("1"), textCell("B"), textCell(""), textCell("T2"),
                  dateCell("2026-12-17", "iso")}),
         {{"#####|#@$.#|#####", "5", "3", "1", "A", "", "T1", "2008年5月1日"},
          {"#####|#@$.#|#####", "5", "3", "1", "B", "", "T2", "2026-12-17"}}},
        {"PercentagesAndFormattedNumbers",
         row({map, numberCell("5", "two"), numberCell("3"), numberCell("0.5", "pct"), numberCell("1234", "sep"),
              numberCell("2", "two"), numberCell("-0.25"), numberCell("3.14159265358979")}) +
             row({map, numberCell("1.5"), numberCell("7"), numberCell("100000"), numberCell("0.1"), textCell(""),
                  textCell("T2"), textCell("")}),
         {{"#####|#@$.#|#####", "5.00", "3", "50%", "1,234", "2.00", "-0.25", "3.14159265358979"},
          {"#####|#@$.#|#####", "1.5", "7", "100000", "0.1", "", "T2", ""}}},
        {"EmptyTexts",
         row({map, numberCell("5"), numberCell("3"), numberCell("1"), textCell(""), formulaCell("=&quot;&quot;"),
              textCell("T1"), textCell("")}),
         {{"#####|#@$.#|#####", "5", "3", "1", "", "", "T1", ""}}},
        {"ANoteFarOut",
         row({map, formulaCell("=2+3"), numberCell("3"), numberCell("1"), formulaCell("=&quot;Ski&quot;&amp;&quot;nner&quot;"),
              textCell(""), textCell("T1"), dateCell("2008-05-01", "ymd")}) +
             emptyRows(4997) + noteRow(256, "far"),
         {{"#####|#@$.#|#####", "5", "3", "1", "Skinner", "", "T1", "2008年5月1日"}}},
    };
}

// The two kinds each sheet is saved as: LibreOffice's filter and the file's ending.
struct SavedKind {
    const char* filter;
    const char* ending;
};
constexpr SavedKind kSavedKinds[] = {{"xls:MS Excel 97", "xls"}, {"xlsx:Calc MS Excel 2007 XML", "xlsx"}};

class BinaryWorkbook : public SheetCommands,
                       public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {};

TEST_P(BinaryWorkbook, ReadsAsItsSheetShowsIt) {
    const ShownSheet sheet = shownSheets().at(std::get<0>(GetParam()));
    const SavedKind kind = kSavedKinds[std::get<1>(GetParam())];
    const std::string header = row({textCell("关卡数据"), textCell("宽"), textCell("高"), textCell("箱子数"), textCell("作者"),
                                    textCell("改编者"), textCell("标题"), textCell("创建时间")});
    dir.write("sheet.fods", fodsSheet(header + sheet.rows));
    std::filesystem::create_directory(dir.native() + "/out");
    runLibreOffice(dir, {"--convert-to", kind.filter, "--outdir", dir.native() + "/out"}, {dir.native() + "/sheet.fods"});
    const std::string saved = std::string("out/sheet.") + kind.ending;
    if (std::string(kind.ending) == "xls") {
        ASSERT_EQ(dir.read(saved).substr(0, 4), std::string("\xD0\xCF\x11\xE0"));
    }
    std::vector<std::vector<std::string>> expected = {{"关卡数据", "宽", "高", "箱子数", "作者", "改编者", "标题", "创建时间"}};
    expected.insert(expected.end(), sheet.shown.begin(), sheet.shown.end());
    for (std::vector<std::string>& r : expected)
        for (std::string& cell : r) cell = gbk(cell);
    std::vector<std::vector<std::string>> loaded;
    withImportWindow([&] {
        load(saved);
        loaded = ui::gridCells(w(), gbk("表格1"));
    });
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sheets, BinaryWorkbook,
                         ::testing::Combine(::testing::Range<std::size_t>(0, shownSheets().size()),
                                            ::testing::Range<std::size_t>(0, std::size(kSavedKinds))),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& i) {
                             return std::string(shownSheets().at(std::get<0>(i.param)).name) + "_" +
                                    kSavedKinds[std::get<1>(i.param)].ending;
                         });

void PrintTo(const SavedKind& kind, std::ostream* os) { *os << kind.ending; }

// The workbook the export wrote, saved again by LibreOffice as .xls or as
// .xlsx, reads back to the same levels as the export itself. One test a kind:
// each runs LibreOffice twice.
class ResavedWorkbook : public SheetCommands, public ::testing::WithParamInterface<SavedKind> {};

TEST_P(ResavedWorkbook, ImportsToTheSameLevelsAsTheExport) {
    const SavedKind kind = GetParam();
    exportTo("book.xls");
    std::filesystem::create_directory(dir.native() + "/out");
    runLibreOffice(dir, {"--infilter=HTML (StarCalc)", "--convert-to", kind.filter, "--outdir", dir.native() + "/out"},
                   {dir.native() + "/book.xls"});
    const std::string saved = std::string("out/book.") + kind.ending;
    ASSERT_TRUE(dir.exists(saved));
    if (std::string(kind.ending) == "xls") {
        EXPECT_EQ(dir.read(saved).substr(0, 4), std::string("\xD0\xCF\x11\xE0"));
    }
    withImportWindow([&] {
        load("book.xls");
        convertAll("from_html.xsb");
        load(saved);
        convertAll("from_saved.xsb");
    });
    EXPECT_TRUE(dialogs.boxes.size() == 1u) << testing::PrintToString(dialogs.texts());
    const std::vector<LevelValues> html = levelsOf(dir.read("from_html.xsb"));
    ASSERT_EQ(html.size(), 3u);
    EXPECT_EQ(levelsOf(dir.read("from_saved.xsb")), html);
}

INSTANTIATE_TEST_SUITE_P(Sheets, ResavedWorkbook, ::testing::ValuesIn(kSavedKinds),
                         [](const ::testing::TestParamInfo<SavedKind>& i) { return std::string(i.param.ending); });

// A compound file whose DIFAT names itself as its next sector, claiming as
// many FAT sectors as the file has: the load costs its bytes in the game,
// under a limit of 20 bytes a byte (the converter stands in for LibreOffice,
// which needs more than the limit leaves), and LibreOffice itself refuses it;
// nothing is loaded and no file changes.
TEST_F(SheetCommands, ACompoundFileChainedToItselfCostsItsBytesAndIsRefused) {
    constexpr std::size_t kBytes = 4u << 20;
    dir.write("loop.xls", testing_support::compoundFileWithSelfChainedDifat(kBytes));
    const auto before = filesOf(dir);
    withImportWindow([&] {
        load("loop.xls");  // LibreOffice
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        fakeConverter("exit 1\n");
        {
            const testing_support::MemoryLimit limit(20 * kBytes * testing_support::kSanitizerMemoryFactor);
            load("loop.xls");
        }
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(ui::gridCells(w(), gbk("表格1")).empty());
    });
    EXPECT_EQ(filesOf(dir), before);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>(2, "LibreOffice 无法读取此表格文件：" + dir.native() + "/loop.xls"));
}

const std::string kMixed =
    "#####\r\n#@$.#\r\n#####\r\nTitle:T1\r\nAuthor:Ann\r\nTime:" + gbk("2024年5月1日") + "\r\n\r\n"
    "######\r\n#@$$.#\r\n#   .#\r\n######\r\nTitle:T2\r\nAuthor:Bob\r\nAuthor+:Ann\r\nTime:" + gbk("2024年05月01日") +
    "\r\n\r\n"
    "#####\r\n#.$@#\r\n#####\r\nTitle:T3 third\r\nAuthor:Cid+Dan\r\nTime:" + gbk("2024年5月1日") + "\r\n\r\n"
    "##########\r\n#@$.     #\r\n#        #\r\n#        #\r\n##########\r\nTitle:T4\r\nAuthor:Dora\r\n\r\n"
    "#######\r\n#@ $ .#\r\n#######\r\nTitle:T5\r\nAuthor:Eve\r\n";

std::vector<std::string> titlesOf(const std::string& bytes) {
    std::vector<std::string> titles;
    for (const LevelValues& v : levelsOf(bytes)) titles.push_back(v.title);
    return titles;
}

TEST_F(SheetCommands, TheSevenFiltersWorkOnAMixedWorkbook) {
    dir.write("mixed.txt", kMixed);
    dialogs.fileChoices.push_back(dir.gamePath("mixed.txt"));
    triggerMenuItem("打开磁盘XSB关卡集文件");
    ASSERT_EQ(G().app.levelCount, 5);
    exportTo("mixed.xls");
    struct Case {
        const char* box;
        std::vector<std::pair<const char*, std::string>> edits;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"选择框1", {{"编辑框1", "A"}}, {"T2", "T3 third", "T4", "T5"}},
        {"选择框2", {{"编辑框2", "Ann"}}, {"T1", "T3 third", "T4", "T5"}},
        {"选择框3", {{"编辑框3", "5"}, {"编辑框4", "3"}}, {"T1", "T3 third"}},
        {"选择框7", {{"编辑框7", "2024年5月1日"}}, {"T1", "T3 third"}},
        {"选择框5", {{"编辑框5", "2"}}, {"T2"}},
        {"选择框6", {{"编辑框6", "third"}}, {"T1", "T2", "T4", "T5"}},
        {"选择框9", {{"编辑框8", "20"}, {"编辑框9", "50"}}, {"T1", "T3 third"}},
    };
    withImportWindow([&] {
        // Today's date stands in the time box when the window opens.
        EXPECT_NE(u8(ui::text(w(), gbk("编辑框7"))).find("年"), std::string::npos);
        load("mixed.xls");
        convertFiltered("none.xsb");
        EXPECT_EQ(titlesOf(dir.read("none.xsb")), (std::vector<std::string>{"T1", "T2", "T3 third", "T4", "T5"}));
        int n = 0;
        for (const Case& c : cases) {
            for (const char* e : {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6", "编辑框7", "编辑框8", "编辑框9"})
                set(e, "");
            for (const auto& [edit, value] : c.edits) set(edit, value);
            click(c.box);
            ASSERT_TRUE(ui::isChecked(w(), gbk(c.box)));
            const std::string out = "f" + std::to_string(++n) + ".xsb";
            convertFiltered(out);
            EXPECT_EQ(titlesOf(dir.read(out)), c.titles) << c.box;
            click(c.box);  // off again for the next case
        }
    });
    // Without the standard check box the adapter joins the author line.
    const std::string none = dir.read("none.xsb");
    EXPECT_NE(none.find("author:Bob+Ann\r\ntime:" + gbk("2024年05月01日") + "\r\n" + gbk(";本集第2关")), std::string::npos);
    EXPECT_NE(none.find("author:Cid+Dan\r\n"), std::string::npos);
    EXPECT_TRUE(dialogs.boxes.size() == 1u) << testing::PrintToString(dialogs.texts());
}

TEST_F(SheetCommands, ConversionsAreRefusedWithoutALevelSheet) {
    dir.write("other.htm", "<table><tr><td>name</td><td>score</td></tr><tr><td>x</td><td>1</td></tr></table>");
    exportTo("book.xls");
    dialogs.boxes.clear();
    withImportWindow([&] {
        click("按钮3");
        load("other.htm");
        EXPECT_EQ(G().convert.sheetLoaded, 1);
        click("按钮2");
        load("book.xls");
    });
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"请确认xls文件已经载入", "对不起,您加载的xls不属于推箱子关卡"}));
    EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"操作错误", "错误加载"}));
    // Opened again without a load: the grid is empty, so the sheet is refused.
    dialogs.boxes.clear();
    withImportWindow([&] { click("按钮3"); });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"对不起,您加载的xls不属于推箱子关卡"});
}

TEST_F(SheetCommands, ASecondLoadReplacesTheGridAndACancelledOneUnloads) {
    exportTo("book.xls");
    dir.write("small.htm", "<table><tr><td>" + gbk("关卡数据") + "</td></tr><tr><td>#####|#@$.#|#####</td></tr></table>");
    withImportWindow([&] {
        load("book.xls");
        EXPECT_EQ(ui::gridCells(w(), gbk("表格1")).size(), 4u);
        load("small.htm");
        EXPECT_EQ(ui::gridCells(w(), gbk("表格1")).size(), 2u);
        EXPECT_EQ(G().convert.sheetGrid->size(), 2u);
        click("按钮1");  // no file chosen
        EXPECT_EQ(G().convert.sheetLoaded, 0);
    });
}

// Names typed without an extension: the workbook gets ".xls", the level files
// ".xsb".
TEST_F(SheetCommands, NamesWithoutExtensionGetTheDialogsOwn) {
    exportTo("book");
    ASSERT_TRUE(dir.exists("book.xls"));
    EXPECT_FALSE(dir.exists("book"));
    withImportWindow([&] {
        load("book.xls");
        convertAll("all");
        convertFiltered("kept");
    });
    EXPECT_EQ(levelsOf(dir.read("all.xsb")).size(), 3u);
    EXPECT_EQ(levelsOf(dir.read("kept.xsb")).size(), 3u);
    EXPECT_FALSE(dir.exists("all"));
    EXPECT_FALSE(dir.exists("kept"));
}

// A binary file named as a workbook, that LibreOffice would read as text.
TEST_F(SheetCommands, BinaryFileNamedXlsIsRefused) {
    std::string bytes;
    for (std::uint32_t x = 12345; bytes.size() < 3000;) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 24);
    }
    ASSERT_NE(bytes.substr(0, 2), "PK");
    dir.write("garbage.xls", bytes);
    withImportWindow([&] {
        load("garbage.xls");
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
        EXPECT_TRUE(ui::gridCells(w(), gbk("表格1")).empty());
    });
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("LibreOffice 无法读取此表格文件"), std::string::npos) << dialogs.texts()[0];
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"载入失败"});
}

// A workbook on which LibreOffice hangs, using no processor time: the
// conversion is ended at its idle limit together with every process the
// converter started, the load fails with a message that names the limit, and
// nothing is loaded or written (what the converter left in its temporary
// folder goes with the conversion's).
TEST_F(SheetCommands, AHangingConversionEndsAtItsIdleLimit) {
    const std::string bin = this->bin();
    fakeConverter("sleep 30 &\n"
                  "echo $! > '" + bin + "/child.pid'\n"
                  "echo $$ > '" + bin + "/converter.pid'\n"
                  "t=${TMPDIR:-/tmp}; echo \"$t\" > '" + bin + "/tmpdir'\n"
                  "[ \"$t\" = /tmp ] || touch \"$t/left behind\"\n"
                  "wait\n");
    dir.write("hang.xlsx", std::string("PK\x03\x04 a workbook that hangs"));
    const auto filesNow = [&] { return filesOf(dir); };
    sheet::setConversionIdleLimit(300);
    const auto before = filesNow();
    qint64 took = 0;
    withImportWindow([&] {
        QElapsedTimer t;
        t.start();
        load("hang.xlsx");
        took = t.elapsed();
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
    });
    EXPECT_LT(took, 10000) << "the converter was waited for beyond its limit";
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "LibreOffice 读取此表格文件 1 秒没有进展，已停止读取：" + dir.native() + "/hang.xlsx");
    EXPECT_EQ(dialogs.titles()[0], "载入失败");
    EXPECT_EQ(filesNow(), before);
    // What the converter left in its temporary folder went with ours.
    std::string tmp;
    ASSERT_TRUE(std::getline(std::ifstream(bin + "/tmpdir"), tmp));
    EXPECT_NE(tmp, std::filesystem::temp_directory_path().string());
    EXPECT_FALSE(std::filesystem::exists(tmp)) << tmp;
    for (const char* pidFile : {"/converter.pid", "/child.pid"}) {
        std::ifstream in(bin + pidFile);
        pid_t pid = 0;
        ASSERT_TRUE(in >> pid) << pidFile;
        EXPECT_TRUE(testing_support::processEnds(pid)) << pidFile << " " << pid << " still runs";
    }
}

// A page of 4 MB of the smallest rows there are loads whole in the window
// under a limit of 20 bytes of memory a byte: the page is read with no tree,
// and the grid shows the rows read, with no copy and no item a cell.
TEST_F(SheetCommands, APageOfManySmallRowsLoadsInLittleMoreThanItsBytes) {
    constexpr std::size_t kBytes = 4u << 20;
    std::string page = "<table>";
    std::size_t rows = 0;
    for (; page.size() < kBytes; ++rows) page += "<tr><td>x";
    dir.write("rows.xls", page);
    std::size_t shown = 0;
    withImportWindow([&] {
        {
            const testing_support::MemoryLimit limit(20 * kBytes * testing_support::kSanitizerMemoryFactor);
            load("rows.xls");
        }
        shown = ui::gridRowCaptions(w(), gbk("表格1")).size();
        EXPECT_EQ(G().convert.sheetLoaded, 1);
    });
    EXPECT_EQ(G().convert.sheetGrid->size(), 0u) << "the grid belongs to the window";
    EXPECT_EQ(shown, rows);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
}

// A conversion that fills memory, in a process the converter started, is
// ended once the converter's processes hold more than the limit, with all of
// them; the load fails with a message that names the limit.
TEST_F(SheetCommands, AConversionPastItsMemoryLimitIsEndedAndSaysSo) {
    fakeConverter("sh -c 'echo $$ > \"" + bin() + "/child.pid\"; x=$(yes | head -c 2000000000); echo \"$x\"'\n");
    dir.write("full.xlsx", std::string("PK\x03\x04 a workbook that fills memory"));
    const auto before = filesOf(dir);
    sheet::setConversionMemoryLimit(64 << 20);
    withImportWindow([&] {
        load("full.xlsx");
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
    });
    sheet::setConversionMemoryLimit(sheet::kConversionMemoryBytes);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"LibreOffice 读取此表格文件所用内存超过 64 MB，已停止读取：" + dir.native() + "/full.xlsx"});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"载入失败"});
    pid_t child = 0;
    ASSERT_TRUE(std::ifstream(bin() + "/child.pid") >> child);
    EXPECT_TRUE(testing_support::processEnds(child)) << child << " still runs";
    EXPECT_EQ(filesOf(dir), before);
}

// An .xlsx of 1 MB whose worksheet inflates to 1 GB: LibreOffice itself,
// at the game's own memory limit, is ended there, and leaves nothing behind.
// It is started through a stand-in that notes its process group, and its
// socket is looked for once every process of that group has gone: until
// then the killed LibreOffice may still listen on it.
TEST_F(SheetCommands, AWorkbookThatInflatesFarBeyondItsBytesIsRefusedAtTheMemoryLimit) {
    std::string office = proc::findProgram("soffice");
    if (office.empty()) office = proc::findProgram("libreoffice");
    ASSERT_FALSE(office.empty()) << "LibreOffice is not installed";
    fakeConverter("echo $$ > '" + bin() + "/group'\nexec '" + office + "' \"$@\"\n");
    const std::string bomb = testing_support::xlsxInflatingTo(std::size_t{1} << 30);
    ASSERT_LT(bomb.size(), 2u << 20);
    dir.write("bomb.xlsx", bomb);
    const auto before = filesOf(dir);
    const std::vector<std::string> socketsBefore = sheet::officeSocketsIn("/tmp");
    withImportWindow([&] {
        load("bomb.xlsx");
        EXPECT_EQ(G().convert.sheetLoaded, 0);
    });
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"LibreOffice 读取此表格文件所用内存超过 1024 MB，已停止读取：" + dir.native() + "/bomb.xlsx"});
    EXPECT_EQ(filesOf(dir), before);
    // Nor anything in /tmp: the socket it listened on goes with it.
    pid_t group = 0;
    ASSERT_TRUE(std::ifstream(bin() + "/group") >> group);
    EXPECT_TRUE(testing_support::groupEnds(group)) << "LibreOffice's processes still run";
    EXPECT_EQ(officeSocketsLeft(socketsBefore), std::vector<std::string>{});
}

// The import window closed while a conversion that fails runs: the close
// is carried out as the conversion ends, the load fails as ever (nothing
// loaded), and no message follows the closed window.
TEST_F(SheetCommands, AWindowClosedDuringAFailingConversionSaysNothing) {
    fakeConverter("i=0\nwhile [ ! -e '" + bin() + "/go' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\nexit 1\n");
    dir.write("broken.xlsx", std::string("PK\x03\x04 not really a workbook"));
    bool openInside = false, closedAfter = false;
    withImportWindow([&] {
        QWidget* window = control("按钮1")->window();
        QTimer::singleShot(0, [&, window] {
            window->windowHandle()->close();
            openInside = window->isVisible();
            std::ofstream(bin() + "/go");
        });
        load("broken.xlsx");
        closedAfter = !window->isVisible();
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
    });
    EXPECT_TRUE(openInside) << "the window closed during the conversion";
    EXPECT_TRUE(closedAfter) << "the close was lost";
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{}) << "a message after the close";
}

// LibreOffice takes seconds to convert, far longer on a busy machine, a
// minute when it hangs: meanwhile the window paints and its timers run, and
// once the conversion is done the grid shows the sheet.
TEST_F(SheetCommands, TheWindowGoesOnWhileLibreOfficeConverts) {
    // Converts once the test says so (or after ten seconds).
    fakeConverter("while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                  "i=0\n"
                  "while [ ! -e '" + bin() + "/go' ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                  "printf 'a,b\\r\\n1,2\\r\\n' > \"$out/slow.csv\"\n");
    dir.write("slow.xlsx", std::string("PK\x03\x04 a workbook"));
    testing_support::TickedRun run;
    int paintsWhileConverting = 0;
    withImportWindow([&] {
        QWidget* window = control("按钮1")->window();
        int paints = 0;
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++*count;
                return false;
            }
        } counter(&paints);
        window->installEventFilter(&counter);
        int paintsBefore = 0;
        run = testing_support::runWhileTicking([&] { load("slow.xlsx"); }, [&](int tick) {
            if (tick == 2) {
                paintsBefore = paints;
                window->update();
            }
            if (tick == 10) {
                paintsWhileConverting = paints - paintsBefore;
                std::ofstream(bin() + "/go");
            }
        });
        window->removeEventFilter(&counter);
        EXPECT_EQ(G().convert.sheetLoaded, 1);
        EXPECT_EQ(ui::gridCells(w(), gbk("表格1")),
                  (std::vector<std::vector<std::string>>{{"a", "b", "", "", "", "", "", ""},
                                                          {"1", "2", "", "", "", "", "", ""}}));
    });
    EXPECT_GE(run.ticks, 10) << "the window's timers stood still while LibreOffice converted";
    EXPECT_GT(paintsWhileConverting, 0) << "the window did not paint while LibreOffice converted";
    EXPECT_TRUE(dialogs.boxes.empty()) << testing::PrintToString(dialogs.texts());
}

// Workbooks of a few kilobytes that span a vast range: an .xls declaring
// IV65536, and an .xlsx
// with a level in row 1,000,000, which LibreOffice writes as a million rows.
// Each holds the header row and a level; the .xlsx a second level far down.
struct VastWorkbook {
    const char* name;
    std::string bytes;
    // The CSV LibreOffice writes for it: the head, `fill` lines of `line`, the tail.
    std::string csvHead, line;
    int fill;
    std::string csvTail;
    std::vector<std::string> rowCaptions;
    std::vector<LevelValues> levels;  // the level file's
};
void PrintTo(const VastWorkbook& book, std::ostream* os) { *os << book.name; }
std::vector<VastWorkbook> vastWorkbooks() {
    using testing_support::WorkbookCell;
    const std::vector<WorkbookCell> cells = {{0, 0, "关卡数据"}, {0, 7, "创建时间"}, {1, 0, "#####|#@$.#|#####"},
                                             {1, 1, "5"}, {1, 6, "T1"}};
    std::vector<WorkbookCell> xlsCells = cells, xlsxCells = cells;
    xlsCells.push_back({65535, 255, "far"});
    xlsxCells.push_back({999999, 0, "#####|#.$@#|#####"});
    xlsxCells.push_back({999999, 6, "T2"});
    const std::string commas(248, ',');  // to column IV
    const LevelValues first{{"#####", "#@$.#", "#####"}, "T1", "", "", ""};
    const LevelValues far{{"#####", "#.$@#", "#####"}, "T2", "", "", ""};
    return {
        {"vast.xls", testing_support::xlsWorkbook({{xlsCells, {{65536, 256}}}}),
         "关卡数据,,,,,,,创建时间" + commas + "\n#####|#@$.#|#####,5,,,,,T1," + commas + "\n",
         std::string(255, ','), 65533, std::string(255, ',') + "far\n", {"1", "2"}, {first}},
        {"vast.xlsx", testing_support::xlsxWorkbook(xlsxCells),
         "关卡数据,,,,,,,创建时间\n#####|#@$.#|#####,5,,,,,T1,\n", ",,,,,,,", 999997, "#####|#.$@#|#####,,,,,,T2,\n",
         {"1", "2", "1000000"}, {first, far}},
    };
}

// A vast workbook loads in the memory its cells take: under a limit far
// below its range the grid shows the rows that hold text, captioned with
// their rows in the sheet, and the level file holds its levels. A converter
// of ours writes the CSV LibreOffice writes for these workbooks, as
// LibreOffice itself needs more memory than the limit leaves.
TEST_F(SheetCommands, AVastWorkbookLoadsInTheMemoryItsCellsTake) {
    fakeConverter("while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                  "{ cat '" + bin() + "/head'; yes \"$(cat '" + bin() + "/line')\" | head -n \"$(cat '" + bin() +
                  "/fill')\"; cat '" + bin() + "/tail'; } > \"$out/sheet.csv\"\n");
    for (const VastWorkbook& book : vastWorkbooks()) {
        SCOPED_TRACE(book.name);
        ASSERT_LT(book.bytes.size(), 8000u);
        dir.write(book.name, book.bytes);
        for (const auto& [file, text] : {std::pair{"head", book.csvHead}, {"line", book.line},
                                         {"fill", std::to_string(book.fill)}, {"tail", book.csvTail}})
            std::ofstream(bin() + "/" + file) << text;
        std::vector<std::vector<std::string>> grid;
        std::vector<std::string> captions;
        withImportWindow([&] {
            {
                const testing_support::MemoryLimit limit(96u << 20);
                load(book.name);
                grid = ui::gridCells(w(), gbk("表格1"));
                captions = ui::gridRowCaptions(w(), gbk("表格1"));
            }
            convertAll(std::string(book.name) + ".xsb");
        });
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{});
        ASSERT_EQ(grid.size(), book.rowCaptions.size());
        EXPECT_EQ(u8(grid[0][0]), "关卡数据");
        EXPECT_EQ(captions, book.rowCaptions);
        EXPECT_EQ(levelsOf(dir.read(std::string(book.name) + ".xsb")), book.levels);
    }
}

// The same workbooks read by LibreOffice itself give the same grids and
// levels. One test a workbook: LibreOffice takes seconds to write their CSVs,
// far more on a busy machine.
class VastWorkbookThroughLibreOffice : public SheetCommands, public ::testing::WithParamInterface<VastWorkbook> {};

TEST_P(VastWorkbookThroughLibreOffice, ReadsToTheSameLevels) {
    const VastWorkbook& book = GetParam();
    dir.write(book.name, book.bytes);
    withImportWindow([&] {
        load(book.name);
        EXPECT_EQ(G().convert.sheetLoaded, 1);
        EXPECT_EQ(ui::gridRowCaptions(w(), gbk("表格1")), book.rowCaptions);
        convertAll(std::string(book.name) + ".xsb");
    });
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(levelsOf(dir.read(std::string(book.name) + ".xsb")), book.levels);
}

// A test name of the letters and digits of `text`, each run of others one "_".
std::string caseName(const std::string& text) {
    std::string name;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
        else if (name.empty() || name.back() != '_') name += '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, VastWorkbookThroughLibreOffice, ::testing::ValuesIn(vastWorkbooks()),
                         [](const ::testing::TestParamInfo<VastWorkbook>& i) { return caseName(i.param.name); });

// A load that fails says why in a box of its own, and leaves nothing loaded
// (the sheet loaded before it is gone, the grid empty) and every file of the
// game as it was. A sheet LibreOffice would write gigabytes of empty fields
// for (a cell in the last row and column an .xlsx may have) is cut off at the
// CSV's size limit in seconds. One test a workbook: each that LibreOffice
// reads takes it seconds, far more on a busy machine.
struct RefusedWorkbook {
    const char* name;
    const char* file;          // in the run directory
    std::string (*bytes)();    // nullptr: there is no such file
    bool withoutLibreOffice;   // loaded where the search path finds no LibreOffice
    std::string (*message)(const std::string& nativePath);
};
void PrintTo(const RefusedWorkbook& book, std::ostream* os) { *os << book.name; }

std::string unreadable(const std::string& path) { return "无法读取此表格文件：" + path; }
std::string unreadableToLibreOffice(const std::string& path) { return "LibreOffice 无法读取此表格文件：" + path; }
std::string noLibreOffice(const std::string&) {
    return "读取这种表格文件需要 LibreOffice，本机没有找到。\r\n请安装 LibreOffice 的表格组件"
           "（Debian 软件包 libreoffice-calc-nogui），或在表格程序中把表格另存为网页（htm 文件）后再载入。";
}
std::string brokenXls() { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken", 15); }
std::string brokenXlsx() { return std::string("PK\x03\x04 not really a workbook"); }

const RefusedWorkbook kRefusedWorkbooks[] = {
    {"BrokenXls", "broken.xls", brokenXls, false, unreadableToLibreOffice},
    {"BrokenXlsx", "broken.xlsx", brokenXlsx, false, unreadableToLibreOffice},
    {"Missing", "missing.xlsx", nullptr, false, unreadable},
    {"XlsxWithoutLibreOffice", "broken.xlsx", brokenXlsx, true, noLibreOffice},
    {"VastXlsWithoutLibreOffice", "vast.xls", [] { return vastWorkbooks().at(0).bytes; }, true, noLibreOffice},
    {"RangeTooVast", "xfd.xlsx",
     [] { return testing_support::xlsxWorkbook({{0, 0, "关卡数据"}, {1048575, 16383, "far"}}); }, false,
     [](const std::string& path) {
         return "此表格文件的范围太大，无法载入：" + path +
                "\r\n表格的行和列（连同其间的空行、空列）超出了能读取的大小。请在表格程序中删去多余的行和列，另存后再载入。";
     }},
};

class RefusedWorkbookLoad : public SheetCommands, public ::testing::WithParamInterface<RefusedWorkbook> {};

TEST_P(RefusedWorkbookLoad, SaysWhyAndLeavesNothingLoaded) {
    const RefusedWorkbook& book = GetParam();
    if (book.bytes != nullptr) dir.write(book.file, book.bytes());
    dir.write("small.htm", "<table><tr><td>" + gbk("关卡数据") + "</td></tr><tr><td>#####|#@$.#|#####</td></tr></table>");
    const auto before = filesOf(dir);
    withImportWindow([&] {
        load("small.htm");
        ASSERT_EQ(G().convert.sheetLoaded, 1);
        if (book.withoutLibreOffice) {
            loadWithoutLibreOffice(book.file);
        } else {
            load(book.file);
        }
        EXPECT_EQ(G().convert.sheetLoaded, 0);
        EXPECT_TRUE(G().convert.sheetGrid->empty());
        EXPECT_TRUE(ui::gridCells(w(), gbk("表格1")).empty());
    });
    EXPECT_EQ(filesOf(dir), before);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{book.message(dir.native() + "/" + book.file)});
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"载入失败"});
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedWorkbookLoad, ::testing::ValuesIn(kRefusedWorkbooks),
                         [](const ::testing::TestParamInfo<RefusedWorkbook>& i) { return std::string(i.param.name); });

TEST_F(SheetCommands, WindowLooksAsDesigned) {
    exportTo("book.xls");
    withImportWindow([&] {
        load("book.xls");
        QWidget* top = control("表格1")->window();
        EXPECT_EQ(top->width(), 944);
        EXPECT_EQ(top->height(), 600);
        EXPECT_EQ(u8(ui::caption(w())), "专用xls转xsb格式文件_需Excel2000以上支持_需自行安装");
        if (const char* out = std::getenv("TOVIK_SCREENSHOTS")) top->grab().save(QString::fromUtf8(out) + "/sheet_import.png");
    });
}


// A workbook of a program that leaves the computing to the spreadsheet
// (xlsxwriter): every formula holds a stored result of 0, and the workbook
// asks to be computed when it is loaded. It reads as a spreadsheet program
// that opens it shows it, computed, and the computing reaches nothing outside
// the file: a WEBSERVICE formula is an error text and its site gets no
// request, and a reference to another workbook gives the value the link
// stores, not that workbook's.
TEST_F(SheetCommands, FormulasReadComputedAndReachNothingOutside) {
    testing_support::FakeSite site;
    site.answer("/level", {.body = "Outside"});
    dir.write("other.xlsx", testing_support::xlsxWorkbook({{0, 0, "Outside"}}));
    const std::string map = "#####|#@$.#|#####";
    dir.write("sums.xlsx",
              testing_support::xlsxWorkbookWithFormulas(
                  {{0, 0, "关卡数据"}, {0, 7, "创建时间"}, {1, 0, map}, {1, 6, "T1"}, {2, 0, map}, {2, 6, "T2"}},
                  {{1, 1, "LEN(LEFT(A2,FIND(\"|\",A2)-1))"},
                   {1, 2, "LEN(A2)-LEN(SUBSTITUTE(A2,\"|\",\"\"))+1"},
                   {1, 3, "LEN(A2)-LEN(SUBSTITUTE(A2,\"$\",\"\"))"},
                   {1, 4, "\"Ski\"&\"nner\""},
                   {2, 4, "_xlfn.WEBSERVICE(\"" + site.address() + "/level\")"},
                   {2, 5, "[1]S!A1"}},
                  testing_support::XlsxLinkedBook{"file://" + dir.native() + "/other.xlsx", "Kept"}));
    std::vector<std::vector<std::string>> grid;
    withImportWindow([&] {
        load("sums.xlsx");
        grid = ui::gridCells(w(), gbk("表格1"));
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[1], (std::vector<std::string>{map, "5", "3", "1", "Skinner", "", "T1", ""}));
    const std::string webService = grid[2][4];
    EXPECT_TRUE(webService.starts_with("Err:") || webService.starts_with("#")) << webService;
    grid[2][4] = "(error)";
    EXPECT_EQ(grid[2], (std::vector<std::string>{map, "", "", "", "(error)", "Kept", "T2", ""}));
    EXPECT_EQ(site.requests().size(), 0u);
}

// A line break typed in a cell (Alt+Enter) reads as the game's own workbook
// reads one, a blank: the same sheet as an .xlsx or an .xls gives the level
// file the same sheet as a page gives, whose lines are the level's and its
// key lines, each ended by CR LF. One test a kind: LibreOffice reads each.
struct BrokenLinesBook {
    const char* ending;
    std::string (*bytes)(const std::vector<testing_support::WorkbookCell>& cells);
};
void PrintTo(const BrokenLinesBook& book, std::ostream* os) { *os << book.ending; }
const BrokenLinesBook kBrokenLinesBooks[] = {
    {"xlsx", [](const std::vector<testing_support::WorkbookCell>& cells) { return testing_support::xlsxWorkbook(cells); }},
    {"xls", [](const std::vector<testing_support::WorkbookCell>& cells) { return testing_support::xlsWorkbook({{cells, {}}}); }},
};

class LineBreaksInCells : public SheetCommands, public ::testing::WithParamInterface<BrokenLinesBook> {};

TEST_P(LineBreaksInCells, ReadAsOneBlank) {
    using testing_support::WorkbookCell;
    const std::vector<WorkbookCell> cells = {{0, 0, "关卡数据"}, {0, 7, "创建时间"}, {1, 0, "#####|#@$.#|#####"},
                                             {1, 4, "Ann\nLee"}, {1, 6, "two\nlines"}, {1, 7, "2024年\n\n  5月1日"}};
    const std::string book = std::string("breaks.") + GetParam().ending;
    dir.write(book, GetParam().bytes(cells));
    std::string page = "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\"><table>";
    for (std::uint32_t r = 0; r < 2; ++r) {
        page += "<tr>";
        for (std::uint16_t c = 0; c < 8; ++c) {
            const auto cell = std::find_if(cells.begin(), cells.end(), [&](const WorkbookCell& x) { return x.row == r && x.column == c; });
            page += "<td>" + (cell == cells.end() ? "" : gbk(cell->utf8)) + "</td>";
        }
        page += "</tr>";
    }
    dir.write("breaks.htm", page + "</table>");
    withImportWindow([&] {
        for (const std::string& name : {std::string("breaks.htm"), book}) {
            load(name);
            convertAll(name + ".xsb");
        }
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    const std::string fromPage = dir.read("breaks.htm.xsb");
    EXPECT_EQ(levelsOf(fromPage), (std::vector<LevelValues>{{{"#####", "#@$.#", "#####"}, gbk("two lines"), "Ann Lee", "",
                                                             gbk("2024年 5月1日")}}));
    const std::string file = dir.read(book + ".xsb");
    EXPECT_EQ(file, fromPage);
    for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && file[at - 1] == '\r') << "a bare line feed at " << at;
}

INSTANTIATE_TEST_SUITE_P(Sheets, LineBreaksInCells, ::testing::ValuesIn(kBrokenLinesBooks),
                         [](const ::testing::TestParamInfo<BrokenLinesBook>& i) { return std::string(i.param.ending); });

// A cell of several paragraphs (lines typed with Ctrl+Enter).
std::string paragraphsCell(const std::vector<std::string>& utf8Lines) {
    std::string c = "<table:table-cell office:value-type=\"string\">";
    for (const std::string& line : utf8Lines) c += "<text:p>" + line + "</text:p>";
    return c + "</table:table-cell>";
}

// The sheet the twins below hold, as rows of LibreOffice's document: a cell
// of two lines with one blank between them, a cell of blanks alone, a cell
// with a note, the cells beside a picture, linked at `site`.
std::string twinSheetRows(const std::string& site) {
    const std::string map = textCell("#####|#@$.#|#####");
    const std::string sizes = numberCell("5") + numberCell("3") + numberCell("1");
    const std::string empty = "<table:table-cell/>";
    return row({textCell("关卡数据"), textCell("宽"), textCell("高"), textCell("箱子数"), textCell("作者"), textCell("改编者"),
                textCell("标题"), textCell("创建时间")}) +
           row({map, sizes, textCell("<text:s text:c=\"3\"/>"),
                "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>a note</text:p></office:annotation>"
                "<text:p>Ann</text:p></table:table-cell>",
                paragraphsCell({"two", "lines"}), textCell("2024年5月1日")}) +
           row({map, sizes, textCell("Bob"), empty, paragraphsCell({"a", "", "b"}), empty}) +
           // A picture over E4:F5, linked at the site.
           row({map, sizes,
                "<table:table-cell><draw:frame table:end-cell-address=\"Sheet1.F5\" table:end-x=\"0cm\" table:end-y=\"0cm\" "
                "svg:width=\"4cm\" svg:height=\"1cm\" svg:x=\"0cm\" svg:y=\"0cm\"><draw:image xlink:href=\"" +
                    site + "/picture.png\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                           "</draw:frame></table:table-cell>",
                empty, textCell("T4"), textCell("t4")});
}

// The same sheet as an Excel 2003 XML workbook (without the picture).
std::string excelXmlTwin() {
    const auto xmlCell = [](const char* type, const std::string& utf8) {
        return "<Cell><Data ss:Type=\"" + std::string(type) + "\">" + utf8 + "</Data></Cell>";
    };
    std::string xmlRows = "<Row>";
    for (const char* h : {"关卡数据", "宽", "高", "箱子数", "作者", "改编者", "标题", "创建时间"}) xmlRows += xmlCell("String", h);
    const std::string xmlStart = "<Row>" + xmlCell("String", "#####|#@$.#|#####") + xmlCell("Number", "5") +
                                 xmlCell("Number", "3") + xmlCell("Number", "1");
    xmlRows += "</Row>" + xmlStart + xmlCell("String", "   ") + xmlCell("String", "Ann") + xmlCell("String", "two&#10;lines") +
               xmlCell("String", "2024年5月1日") + "</Row>" + xmlStart + xmlCell("String", "Bob") +
               "<Cell ss:Index=\"7\"><Data ss:Type=\"String\">a&#10;&#10;b</Data></Cell></Row>" + xmlStart +
               "<Cell ss:Index=\"7\"><Data ss:Type=\"String\">T4</Data></Cell>" + xmlCell("String", "t4") + "</Row>";
    return "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
           "<Worksheet ss:Name=\"Sheet1\"><Table>" + xmlRows + "</Table></Worksheet></Workbook>\r\n";
}

// The same sheet as an .ods, as LibreOffice's flat document (.fods), as an
// Excel 2003 XML workbook and as the page LibreOffice saves it as ("HTML
// (StarCalc)") reads alike in the window: a cell of two lines with one blank
// between them, a cell of blanks alone as its blanks, a cell with a note as
// its text, the cells beside a picture in their columns. The sheet links a
// picture at a local site, and reading it in any of these forms sends the site
// no request (LibreOffice with its own settings fetched it as it saved the
// page). One test a form: LibreOffice reads each, or writes the page.
struct TwinWorkbook {
    const char* name;
    // Writes the workbook of the sheet whose picture `site` serves into the
    // run directory, and gives the file to load.
    std::string (*write)(const testing_support::TempRunDir& dir, const std::string& site);
};
void PrintTo(const TwinWorkbook& book, std::ostream* os) { *os << book.name; }

const TwinWorkbook kTwinWorkbooks[] = {
    {"Ods",
     [](const testing_support::TempRunDir& dir, const std::string& site) {
         dir.write("sheet.ods", testing_support::odsPackage(odfSheet(twinSheetRows(site), false)));
         return std::string("sheet.ods");
     }},
    {"Fods",
     [](const testing_support::TempRunDir& dir, const std::string& site) {
         dir.write("sheet.fods", odfSheet(twinSheetRows(site), true));
         return std::string("sheet.fods");
     }},
    {"ExcelXml",
     [](const testing_support::TempRunDir& dir, const std::string&) {
         dir.write("sheet.xml", excelXmlTwin());
         return std::string("sheet.xml");
     }},
    {"LibreOfficesPage",
     [](const testing_support::TempRunDir& dir, const std::string& site) {
         dir.write("sheet.fods", odfSheet(twinSheetRows(site), true));
         std::filesystem::create_directory(dir.native() + "/out");
         runLibreOffice(dir, {"--convert-to", "html:HTML (StarCalc)", "--outdir", dir.native() + "/out"},
                        {dir.native() + "/sheet.fods"});
         return std::string("out/sheet.html");
     }},
};

// The requests `site` got from the `before`th on, each a failure.
void expectNoRequestFrom(const testing_support::FakeSite& site, std::size_t before) {
    const std::vector<testing_support::ReceivedRequest> requests = site.requests();
    for (std::size_t i = before; i < requests.size(); ++i)
        ADD_FAILURE() << "reading a workbook sent " << requests[i].method << " " << requests[i].target;
}

class WorkbookTwin : public SheetCommands, public ::testing::WithParamInterface<TwinWorkbook> {};

TEST_P(WorkbookTwin, ReadsAsTheSheetAndReachesNothingOutside) {
    testing_support::FakeSite site;
    const std::string book = GetParam().write(dir, site.address());
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t requestsBefore = site.requests().size();
    std::vector<std::vector<std::string>> expected = {
        {"关卡数据", "宽", "高", "箱子数", "作者", "改编者", "标题", "创建时间"},
        {"#####|#@$.#|#####", "5", "3", "1", "   ", "Ann", "two lines", "2024年5月1日"},
        {"#####|#@$.#|#####", "5", "3", "1", "Bob", "", "a b", ""},
        {"#####|#@$.#|#####", "5", "3", "1", "", "", "T4", "t4"},
    };
    for (std::vector<std::string>& r : expected)
        for (std::string& cell : r) cell = gbk(cell);
    std::vector<std::vector<std::string>> grid;
    std::vector<std::string> rows;
    withImportWindow([&] {
        load(book);
        grid = ui::gridCells(w(), gbk("表格1"));
        rows = ui::gridRowCaptions(w(), gbk("表格1"));
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(grid, expected);
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3", "4"}));
    expectNoRequestFrom(site, requestsBefore);
}

INSTANTIATE_TEST_SUITE_P(Sheets, WorkbookTwin, ::testing::ValuesIn(kTwinWorkbooks),
                         [](const ::testing::TestParamInfo<TwinWorkbook>& i) { return std::string(i.param.name); });

// A page that names a site in every way a page can, read by the game's own
// reader, sends the site no request.
TEST_F(SheetCommands, APageNamingASiteInEveryWayReadsWithoutARequest) {
    testing_support::FakeSite site;
    const std::string at = site.address();
    dir.write("links.htm", "<!DOCTYPE html SYSTEM \"" + at + "/doctype.dtd\">\n<html><head><base href=\"" + at + "/\">"
                           "<link rel=stylesheet href=\"" + at + "/style.css\"><script src=\"" + at + "/script.js\"></script>"
                           "<meta http-equiv=refresh content=\"0; url=" + at + "/refresh\"></head>"
                           "<body background=\"" + at + "/back.png\"><iframe src=\"" + at + "/frame.htm\"></iframe>"
                           "<object data=\"" + at + "/object\"></object><embed src=\"" + at + "/embed\">"
                           "<table><tr><td>" + gbk("关卡数据") + "</td></tr><tr><td>#####|#@$.#|#####<img src=\"" + at +
                           "/cell.png\"></td></tr></table></body></html>");
    bool pageLoaded = false;
    withImportWindow([&] {
        load("links.htm");
        pageLoaded = G().convert.sheetLoaded == 1 && ui::gridCells(w(), gbk("表格1")).size() == 2;
    });
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_TRUE(pageLoaded);
    expectNoRequestFrom(site, 0);
}

}  // namespace
