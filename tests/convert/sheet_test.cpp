#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/level_text.h"
#include "convert/convert_state.h"
#include "convert/excel_rows.h"
#include "convert/sheet_export.h"
#include "convert/sheet_import.h"
#include "core/board.h"
#include "platform/codepage.h"
#include "platform/xml.h"
#include "root/globals.h"
#include "support/memory_limit.h"

namespace {

std::optional<SheetRow> rowOf(const std::string& level) {
    const CollectionText c = parseCollection(level, true);
    return excelRowOf(c.levelLines.lines(1), c.levelExtraLines.lines(1));
}

TEST(SheetExport, LevelRowFields) {
    struct Case {
        std::string level;
        SheetRow row;
    };
    const std::vector<Case> cases = {
        {"#####\n#@$.#\n#####\n", {"#####|#@$.#|#####", "5", "3", "1", "", "", "", ""}},
        {"####\n#  #####\n", {"####----|#--#####", "8", "2", "0", "", "", "", ""}},
        {"#####\n#@**#\n#_$.#\n####\nauthor:A+B\n", {"#####|#@**#|#-$.#|####-", "5", "4", "3", "A", "B", "", ""}},
        {"#####\n#@$.#\n#####\nauthor:A+B\nauthor+:C\n", {"#####|#@$.#|#####", "5", "3", "1", "A+B", "C", "", ""}},
        {"#####\n#@$.#\n#####\nTitle:   Abc\nTIME: 2024-05-01 x\n", {"#####|#@$.#|#####", "5", "3", "1", "", "", "Abc", " 2024-05-01 x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rowOf(c.level), c.row) << c.level;
}

// Every row of the map is as wide as the longest board line: a line of
// millions of walls under a hundred short ones would make a map of hundreds
// of megabytes. A level wider than a board may be has no row, and nothing of
// its width is made; one exactly as wide has its row.
TEST(SheetExport, ALevelWiderThanABoardHasNoRow) {
    std::string rows;
    for (int r = 0; r < 100; ++r) rows += "#@$.#\n";
    const std::string widest(static_cast<std::size_t>(core::kMaxBoardCols), '#');
    const std::optional<SheetRow> fits = rowOf(rows + widest + "\n");
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ((*fits)[1], std::to_string(core::kMaxBoardCols));
    EXPECT_EQ((*fits)[0].size(), 101u * 101u + 100u);
    for (const std::size_t width : {std::size_t{102}, std::size_t{4'000'000}}) {
        SCOPED_TRACE(width);
        const std::string text = rows + std::string(width, '#') + "\n";
        const testing_support::MemoryLimit limit(64u << 20);
        EXPECT_EQ(rowOf(text), std::nullopt);
    }
}

class SheetWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        initGlobals();
        initExcelRowTemplates();
    }
    void TearDown() override { freeGlobals(); }
    std::vector<std::string> header() const {
        std::vector<std::string> h;
        for (const char* n : {"关卡数据", "横向宽度", "纵向高度", "箱子总数", "作者名称", "改编作者", "关卡标题", "创建时间"})
            h.push_back(gbk(n));
        return h;
    }
    std::string book(const std::vector<SheetRow>& rows) const {
        return excelWorkbookText(G().convert.excelRowTemplates, header(), rows);
    }
};

TEST_F(SheetWorkbook, EmptyCollectionGivesTheHeaderRowOnly) {
    const std::string text = book({});
    EXPECT_NE(text.find("charset=gb2312"), std::string::npos);
    EXPECT_TRUE(text.ends_with("</tr>\r\n</table>\r\n\r\n</body>\r\n\r\n</html>\r\n"));
    EXPECT_TRUE(xml::isHtmlPage(text)) << "the game's own workbook is read by the game's page reader";
    const SheetGrid grid = readHtmlWorkbook(text);
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0], header());
    EXPECT_TRUE(isLevelSheet(grid));
}

TEST_F(SheetWorkbook, EveryValueComesBackByteForByte) {
    const std::vector<SheetRow> rows = {
        {"#####|#@$.#|#####", "5", "3", "1", "x<y & z", " X", "a</td><td>b", gbk("2024年5月1日")},
        {"####|#..#", "4", "2", "0", gbk("张三\"李四\""), gbk("這個&amp;"), gbk("推箱子 第一关 '引号'"), "&lt;"},
        {"#", "1", "1", "0", "", "", "<!-- x -->", "  two  spaces "},
    };
    const std::string text = book(rows);
    EXPECT_NE(text.find("x&lt;y &amp; z"), std::string::npos);
    const SheetGrid grid = readHtmlWorkbook(text);
    ASSERT_EQ(grid.size(), 4u);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(grid[r + 1], std::vector<std::string>(rows[r].begin(), rows[r].end())) << r;
}

// A title typed with a character GBK lacks is written whole, in GB18030's
// four bytes, and the workbook is declared as GB18030 for the programs that
// open it; one of GBK characters alone keeps its GB2312 declaration.
TEST_F(SheetWorkbook, ATitleWithCharactersGbkLacksIsWrittenWholeAndDeclaredSo) {
    const std::string title = cp::utf8ToGb18030("笑脸😀与𠀀");
    const std::string text = book({{"#####|#@$.#|#####", "5", "3", "1", "", "", title, ""}});
    EXPECT_EQ(text.find("charset=gb2312"), std::string::npos);
    EXPECT_NE(text.find("charset=gb18030"), std::string::npos);
    EXPECT_NE(text.find(title), std::string::npos);
    EXPECT_NE(cp::gbkToUtf8(text).find("笑脸😀与𠀀"), std::string::npos);
    const SheetGrid grid = readHtmlWorkbook(text);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(cp::gbkToUtf8(grid[1][6]), "笑脸😀与𠀀");
}

TEST(SheetReaders, HtmlKeepsEightColumnsOfTheFirstTable) {
    std::string wide = "<html><body><table><tr>";
    for (int c = 1; c <= 300; ++c) wide += "<td>" + std::to_string(c) + "</td>";
    wide += "</tr><tr><td>&nbsp;</td><td>wrapped\r\n  text</td><td>a<table><tr><td>inner</td></tr></table>b</td>"
            "<td><font color=red>red</font> cell</td></tr></table><table><tr><td>second</td></tr></table>";
    const SheetGrid grid = readHtmlWorkbook(wide);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0], (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // A no-break space is a blank, as LibreOffice reads it.
    EXPECT_EQ(grid[1], (std::vector<std::string>{" ", "wrapped text", "ainnerb", "red cell"}));
    EXPECT_TRUE(readHtmlWorkbook("").empty());
    EXPECT_TRUE(readHtmlWorkbook("no table here").empty());
}

TEST(SheetReaders, CsvQuotesCommasAndLineBreaks) {
    const SheetGrid grid = readCsvWorkbook(
        "\xEF\xBB\xBF" "a,\"b,c\",\"say \"\"hi\"\"\"\r\n"
        "\"two\nlines\",,\xE6\x8E\xA8\r\n"
        "1,2,3,4,5,6,7,8,9,10\n");
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0], (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(grid[1], (std::vector<std::string>{"two lines", "", gbk("推")}));
    EXPECT_EQ(grid[2].size(), 8u);
    EXPECT_TRUE(readCsvWorkbook("").empty());
}

const std::string kGbkPage = "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">";

// A line break inside a cell, with the blanks and breaks after it, reads as
// one blank in a page and in LibreOffice's CSV alike (no line of a level
// file may hold one). A page's own line breaks at the start or end of a
// cell are its layout, and a cell of them alone is empty.
TEST(SheetReaders, ALineBreakInACellReadsAsOneBlankInEveryReader) {
    struct Case {
        std::string cell, fromHtml, fromCsv;
    };
    const std::vector<Case> cases = {
        {"two\nlines", "two lines", "two lines"},
        {"two\r\n  lines", "two lines", "two lines"},
        {"a\n\n\t b\rc", "a b c", "a b c"},
        {gbk("推\n箱子"), gbk("推 箱子"), gbk("推 箱子")},
        {"end\n", "end", "end "},
        {"\r\n\t\tmid\r\n\t", "mid", " mid "},
        {"\n", "", " "},
    };
    for (const Case& c : cases) {
        const SheetGrid html = readHtmlWorkbook(kGbkPage + "<table><tr><td>h</td></tr><tr><td>x</td><td>" + c.cell +
                                                "</td></tr></table>");
        const SheetGrid csv = readCsvWorkbook("h\r\nx,\"" + cp::gbkToUtf8(c.cell) + "\"\r\n");
        ASSERT_EQ(html.size(), 2u) << c.cell;
        ASSERT_EQ(csv.size(), 2u) << c.cell;
        EXPECT_EQ(html[1], (std::vector<std::string>{"x", c.fromHtml})) << c.cell;
        EXPECT_EQ(csv[1], (std::vector<std::string>{"x", c.fromCsv})) << c.cell;
    }
}

// A page LibreOffice writes reads as LibreOffice's CSV of the same sheet
// reads: each cell as LibreOffice writes it in a page ("HTML (StarCalc)") and
// in its CSV. A <br> is a line break in the cell; an empty cell is a lone
// <br>; blanks are kept as they stand; a cell's note, which the page writes
// inside the cell on lines of its own, is no part of its text.
TEST(SheetReaders, APageReadsItsCellsAsLibreOfficesCsvOfTheSameSheet) {
    struct Case {
        std::string page, csvField, shown;
    };
    const std::vector<Case> cases = {
        {"two<br>lines", "\"two\nlines\"", "two lines"},
        {"a<br><br>b", "\"a\n\nb\"", "a b"},
        {"end<br>", "\"end\n\"", "end "},
        {"<br>start", "\"\nstart\"", " start"},
        {"<br>", "", ""},
        {"   ", "   ", "   "},
        {" lead   x ", " lead   x ", " lead   x "},
        {"<a class=\"comment-indicator\"></a>\n\t\t<comment>NOTE</comment>\n\t\tnoted", "noted", "noted"},
        {"<font face=\"WenQuanYi Micro Hei\">" + gbk("关卡数据") + "</font>", cp::gbkToUtf8(gbk("关卡数据")), gbk("关卡数据")},
        {"&lt;b&gt; &amp; &quot;q&quot;", "\"<b> & \"\"q\"\"\"", "<b> & \"q\""},
    };
    for (const Case& c : cases) {
        const SheetGrid html = readHtmlWorkbook("<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" "
                                                "content=\"text/html; charset=utf-8\"/>\n</head>\n<body>\n<table>\n\t<tr>\n"
                                                "\t\t<td>h</td>\n\t</tr>\n\t<tr>\n\t\t<td>x</td>\n\t\t<td align=\"left\">" +
                                                cp::gbkToUtf8(c.page) + "</td>\n\t</tr>\n</table>\n</body>\n</html>");
        const SheetGrid csv = readCsvWorkbook("h\nx," + c.csvField + "\n");
        ASSERT_EQ(html.size(), 2u) << c.page;
        ASSERT_EQ(csv.size(), 2u) << c.page;
        EXPECT_EQ(html[1], (std::vector<std::string>{"x", c.shown})) << c.page;
        EXPECT_EQ(csv[1], (std::vector<std::string>{"x", c.shown})) << c.csvField;
    }
}

// A cell that spans columns or rows (a merged cell, a text that runs on into
// empty cells, a picture over cells) holds its text in its first column and
// leaves the cells it covers empty: every other cell stays in its column, as
// a spreadsheet program shows the page. Spans are read as browsers read
// them: a value that is no number, or 0, is 1.
TEST(SheetReaders, ACellThatSpansColumnsOrRowsLeavesTheOthersInTheirColumns) {
    const std::string page =
        "<table>"
        "<tr><td>h1</td><td>h2</td><td>h3</td><td>h4</td></tr>"
        "<tr><td colspan=2 rowspan=2>wide</td><td>c</td><td>d</td></tr>"
        "<tr><td>c2</td><td>d2</td></tr>"
        "<tr><td>a3</td><td colspan=2 style='mso-ignore:colspan'>long text</td><td>d3</td></tr>"
        "<tr><td rowspan=\"3\">tall</td><td>b4</td></tr>"
        "<tr></tr>"
        "<tr><td>b6</td></tr>"
        "<tr><td>a7</td></tr>"
        "<tr><td colspan=20>x</td><td>beyond</td></tr>"
        "<tr><td colspan=0 rowspan=0>z</td><td>b9</td></tr>"
        "<tr><td colspan=\"1x\">q</td><td rowspan=99999999999999999999999>r</td></tr>"
        "<tr><td>s</td></tr>"
        "</table>";
    SheetRowNumbers numbers;
    const SheetGrid grid = readHtmlWorkbook(page, &numbers);
    EXPECT_EQ(grid, (SheetGrid{{"h1", "h2", "h3", "h4"},
                               {"wide", "", "c", "d"},
                               {"", "", "c2", "d2"},
                               {"a3", "long text", "", "d3"},
                               {"tall", "b4"},
                               {"", "b6"},
                               {"a7"},
                               {"x"},
                               {"z", "b9"},
                               {"q", "r"},
                               {"s"}}));
    EXPECT_EQ(numbers, (SheetRowNumbers{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
}

// Rows that hold no text in the eight columns read are no part of the grid,
// but for the first, which the header check reads; each row kept has its
// number in the worksheet.
TEST(SheetReaders, RowsThatHoldNoTextAreLeftOutButTheFirst) {
    struct Reads {
        SheetGrid grid;
        SheetRowNumbers numbers;
        bool operator==(const Reads&) const = default;
    };
    struct Case {
        const char* name;
        std::string html, csv;
        Reads fromHtml, fromCsv;
    };
    const std::string map = gbk("关卡数据");
    const std::vector<Case> cases = {
        {"an empty first row stays", "<table><tr><td></td></tr><tr><td>a</td></tr></table>", "\r\na\r\n",
         {{{""}, {"a"}}, {1, 2}}, {{{""}, {"a"}}, {1, 2}}},
        {"empty rows between and after levels",
         kGbkPage + "<table><tr><td>" + map + "</td></tr><tr></tr><tr><td>L1</td></tr><tr><td></td><td></td></tr>"
                    "<tr><td>L2</td></tr><tr></tr></table>",
         cp::gbkToUtf8(map) + "\r\n\r\nL1\r\n,\r\nL2\r\n\r\n", {{{map}, {"L1"}, {"L2"}}, {1, 3, 5}},
         {{{map}, {"L1"}, {"L2"}}, {1, 3, 5}}},
        {"text beyond the eighth column only",
         "<table><tr><td>h</td></tr><tr><td></td><td></td><td></td><td></td><td></td><td></td><td></td><td></td>"
         "<td>far</td></tr><tr><td>L</td></tr></table>",
         "h\r\n,,,,,,,,far\r\nL\r\n", {{{"h"}, {"L"}}, {1, 3}}, {{{"h"}, {"L"}}, {1, 3}}},
        // Blanks are a cell's text in every reader.
        {"blank cells", "<table><tr><td>h</td></tr><tr><td>&nbsp;</td><td>  </td></tr><tr><td>x</td></tr></table>",
         "h\n,,\n \nx\n", {{{"h"}, {" ", "  "}, {"x"}}, {1, 2, 3}}, {{{"h"}, {" "}, {"x"}}, {1, 3, 4}}},
    };
    for (const Case& c : cases) {
        Reads html, csv;
        html.grid = readHtmlWorkbook(c.html, &html.numbers);
        csv.grid = readCsvWorkbook(c.csv, &csv.numbers);
        EXPECT_TRUE(html == c.fromHtml) << c.name << ": " << testing::PrintToString(html.grid);
        EXPECT_TRUE(csv == c.fromCsv) << c.name << ": " << testing::PrintToString(csv.grid);
    }
}

// LibreOffice's CSV comes in pieces that end anywhere: inside the byte order
// mark, a quoted field, a doubled quote, a CR LF or a GBK character.
TEST(SheetReaders, CsvReadInPiecesReadsAsWhole) {
    const std::string csv = "\xEF\xBB\xBF" "a,\"b,\"\"c\"\"\"\r\n\"x\r\ny\"\"\",\xE6\x8E\xA8\r\n\r\n,,\n1,2,3,4,5,6,7,8,9,\"10\"\r\n\"z\"\"\"";
    SheetRowNumbers wholeNumbers;
    const SheetGrid whole = readCsvWorkbook(csv, &wholeNumbers);
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[0], (std::vector<std::string>{"a", "b,\"c\""}));
    EXPECT_EQ(whole[1], (std::vector<std::string>{"x y\"", gbk("推")}));
    EXPECT_EQ(wholeNumbers, (SheetRowNumbers{1, 2, 5, 6}));
    const auto inPieces = [&](const std::vector<std::size_t>& cuts) {
        CsvWorkbookReader reader;
        std::size_t from = 0;
        for (const std::size_t cut : cuts) {
            reader.read(std::string_view(csv).substr(from, cut - from));
            from = cut;
        }
        reader.read(std::string_view(csv).substr(from));
        SheetRowNumbers numbers;
        SheetGrid grid = reader.finish(&numbers);
        return std::make_pair(grid, numbers);
    };
    for (std::size_t cut = 0; cut <= csv.size(); ++cut) EXPECT_EQ(inPieces({cut}), std::make_pair(whole, wholeNumbers)) << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < csv.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(inPieces(everyByte), std::make_pair(whole, wholeNumbers));
    // A byte order mark cut short is text.
    EXPECT_EQ(readCsvWorkbook("\xEF\xBB" "a"), (SheetGrid{{cp::utf8ToGbk("\xEF\xBB" "a")}}));
}

TEST(SheetImport, ColumnLetters) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {702, "ZZ"}};
    for (const auto& [n, letters] : cases) EXPECT_EQ(columnLetters(n), letters) << n;
}

TEST(SheetImport, LevelSheetIsKnownByItsFirstOrEighthHeader) {
    const std::string map = gbk("关卡数据"), time = gbk("创建时间");
    EXPECT_TRUE(isLevelSheet({{map}}));
    EXPECT_TRUE(isLevelSheet({{"x", "", "", "", "", "", "", time}}));
    EXPECT_FALSE(isLevelSheet({{"x", "", "", "", "", "", "", "y"}}));
    EXPECT_FALSE(isLevelSheet({}));
    EXPECT_FALSE(isLevelSheet({{}}));
}

// A workbook of mixed rows: map, width, height, boxes, author, adapter, title, time.
SheetGrid mixedSheet() {
    return {
        {gbk("关卡数据"), "", "", "", "", "", "", gbk("创建时间")},
        {"#####|#@$.#|#####", "5", "3", "1", "Ann", "", "first", gbk("2024年5月1日")},
        {"######|#@$$.#|######", "10", "5", "2", "Bob", "Ann", "second", gbk("2024年05月01日")},
        {"#####|#@*.#|#####", "5", "4", "1", "Cid", "Dan", "third one", gbk("2024年5月1日")},
        {"####|#@.#", "51", "1", "1", "Dora", "", "fourth", ""},
    };
}

std::vector<bool> keep(const SheetFilters& f) { return rowsKept(mixedSheet(), f); }

TEST(SheetImport, EachFilterDropsOrKeepsAsItSays) {
    struct Case {
        const char* name;
        SheetFilters f;
        std::vector<bool> kept;
    };
    auto with = [](auto set) {
        SheetFilters f;
        set(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"none", {}, {true, true, true, true}},
        {"author A", with([](SheetFilters& f) { f.authorOn = true; f.author = "A"; }), {false, true, true, true}},
        {"author unchecked", with([](SheetFilters& f) { f.author = "A"; }), {true, true, true, true}},
        {"adapter", with([](SheetFilters& f) { f.adapterOn = true; f.adapter = "Ann"; }), {true, false, true, true}},
        {"size", with([](SheetFilters& f) { f.sizeOn = true; f.width = "5"; f.height = "3"; }), {true, false, false, false}},
        {"size without height", with([](SheetFilters& f) { f.sizeOn = true; f.width = "10"; }), {true, true, true, true}},
        {"time", with([](SheetFilters& f) { f.timeOn = true; f.time = gbk("2024年5月1日"); }), {true, false, true, false}},
        {"boxes", with([](SheetFilters& f) { f.boxesOn = true; f.boxes = "1"; }), {true, false, true, true}},
        {"title", with([](SheetFilters& f) { f.titleOn = true; f.title = "one"; }), {true, true, false, true}},
        {"cells 20 to 50", with([](SheetFilters& f) { f.cellsOn = true; f.cellsFrom = "15"; f.cellsTo = "50"; }),
         {true, false, false, true}},
        {"cells 20 to 49", with([](SheetFilters& f) { f.cellsOn = true; f.cellsFrom = "20"; f.cellsTo = "49"; }),
         {true, true, true, true}},
        {"two filters", with([](SheetFilters& f) { f.authorOn = true; f.author = "o"; f.titleOn = true; f.title = "third"; }),
         {true, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(keep(c.f), c.kept) << c.name;
}

// A sheet written out as each reader takes it: an ordinary sheet, whose
// rows all hold text, comes back as the same grid whatever it is read from,
// every row numbered; the empty rows of another write no level, whole or
// filtered.
TEST(SheetImport, EmptyRowsWriteNoLevel) {
    const SheetGrid grid = mixedSheet();
    const auto html = [](const SheetGrid& g) {
        std::string t = kGbkPage + "<table>";
        for (const auto& row : g) {
            t += "<tr>";
            for (const std::string& cell : row) t += "<td>" + cell + "</td>";
            t += "</tr>";
        }
        return t + "</table>";
    };
    const auto csv = [](const SheetGrid& g) {
        std::string t;
        for (const auto& row : g) {
            for (std::size_t c = 0; c < row.size(); ++c) t += (c ? ",\"" : "\"") + cp::gbkToUtf8(row[c]) + "\"";
            t += "\r\n";
        }
        return t;
    };
    SheetRowNumbers numbers;
    EXPECT_EQ(readHtmlWorkbook(html(grid), &numbers), grid);
    EXPECT_EQ(numbers, (SheetRowNumbers{1, 2, 3, 4, 5}));
    EXPECT_EQ(readCsvWorkbook(csv(grid), &numbers), grid);
    EXPECT_EQ(numbers, (SheetRowNumbers{1, 2, 3, 4, 5}));

    SheetGrid spaced = {grid[0], {}, grid[1], {"", "", "", "", "", "", "", ""}, grid[2], grid[3], {}, {}, grid[4], {}};
    const SheetFilters keepAll, dropBob = [] {
        SheetFilters f;
        f.authorOn = true;
        f.author = "Bob";
        return f;
    }();
    for (const SheetGrid& read : {readHtmlWorkbook(html(spaced)), readCsvWorkbook(csv(spaced))}) {
        ASSERT_EQ(read, grid);
        for (const SheetFilters& f : {keepAll, dropBob}) {
            const std::vector<bool> kept = rowsKept(read, f), expected = rowsKept(grid, f);
            EXPECT_EQ(kept, expected);
            EXPECT_EQ(sheetLevelFileText(read, &kept, false), sheetLevelFileText(grid, &expected, false));
        }
        EXPECT_EQ(sheetLevelFileText(read, nullptr, true), sheetLevelFileText(grid, nullptr, true));
    }
}

TEST(SheetImport, LevelFileWholeAndFiltered) {
    const SheetGrid grid = mixedSheet();
    const std::string head = gbk(";此文件由Tovik推箱子转换工具Excel表格转换为XSB文件格式") + "\r\n";
    const std::string all = sheetLevelFileText(grid, nullptr, true);
    EXPECT_TRUE(all.starts_with(head));
    EXPECT_NE(all.find("\r\n#####\r\n#@$.#\r\n#####\r\ntitle:first\r\nauthor:Ann\r\nauthor+:\r\ntime:" +
                       gbk("2024年5月1日") + "\r\n######\r\n"),
              std::string::npos);
    EXPECT_EQ(parseCollection(all, false).levelCount, 4);
    const std::vector<bool> kept = {false, true, true, false};
    const std::string compat = sheetLevelFileText(grid, &kept, false);
    EXPECT_NE(compat.find("title:second\r\nauthor:Bob+Ann\r\ntime:" + gbk("2024年05月01日") + "\r\n" + gbk(";本集第1关") +
                          "\r\n#####\r\n"),
              std::string::npos);
    EXPECT_NE(compat.find("author:Cid+Dan\r\ntime:" + gbk("2024年5月1日") + "\r\n" + gbk(";本集第2关") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(parseCollection(compat, false).levelCount, 2);
    const std::vector<bool> first = {true, false, false, false};
    EXPECT_NE(sheetLevelFileText(grid, &first, false).find("author:Ann\r\ntime:"), std::string::npos);
    EXPECT_NE(sheetLevelFileText(grid, &first, true).find("author:Ann\r\nauthor+:\r\ntime:"), std::string::npos);
    // A sheet of the header alone gives the comment lines alone.
    EXPECT_EQ(parseCollection(sheetLevelFileText({grid[0]}, nullptr, true), false).levelCount, 0);
}

}  // namespace
