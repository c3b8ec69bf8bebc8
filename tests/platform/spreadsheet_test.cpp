/*
 * Tests two operations on old binary .xls workbooks: counting the cells a workbook would make the
 * reader allocate, and reading its rows within a limit on that count. Workbooks are built in
 * memory by the support helpers, and small functions here patch header or table bytes to damage
 * them. Counting needs the bytes alone, while reading also takes a path, so the fixture writes
 * each workbook to disk first. The test of vast ranges runs under a memory limit, which a refusal
 * made too late would break.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/spreadsheet.h"
#include "platform/xls_cells.h"
#include "support/game_fixture.h"
#include "support/memory_limit.h"
#include "support/workbook_files.h"

using namespace testing_support;
using sheet::kUncountedXlsCells;

namespace {

// A compound file keeps streams under 4096 bytes in 64-byte mini sectors; 5000 bytes of padding
// take the stream over that cutoff.
constexpr std::size_t kRegular = 5000;  // padding that puts a workbook stream in sectors of its own

// A header and one level, as the export writes them.
XlsSheet levelSheet(std::optional<std::pair<std::uint32_t, std::uint16_t>> declared) {
    // The cell at row 0, column 7 reaches farthest right, so with no declared range the sheet
    // still spans 2 rows of 8, the same 16 cells as a declared {2, 8}.
    return {{{0, 0, "关卡数据"}, {0, 7, "创建时间"}, {1, 0, "#####|#@$.#|#####"}, {1, 1, "5"}}, declared};
}

// A stream of records: BOF of the given BIFF version, then these records.
std::string stream(std::uint16_t version, const std::string& records) {
    // The version comes first in the body and 0x0010 marks a worksheet, so a DIMENSION record that
    // follows belongs to a sheet.
    return biffRecord(0x0809, le16(version) + le16(0x0010) + std::string(12, '\0')) + records;
}

std::string withMiniSectorShift(std::string file, std::uint16_t shift) {
    // Offset 0x20 of the header holds the mini sector size as a power of two; 6 stands for the
    // usual 64 bytes.
    file.replace(0x20, 2, le16(shift));
    return file;
}

// The file with the FAT entry of `sector` pointing to `next`.
std::string relinked(std::string file, std::uint32_t sector, std::uint32_t next) {
    // The FAT is taken to start right after the 512-byte header, 4 bytes an entry, so sector 1's
    // entry is at byte 516. One FAT sector holds 128 entries, so this works for sectors below 128.
    file.replace(512 + 4 * sector, 4, le32(next));
    return file;
}

TEST(XlsDeclaredCells, CountsTheCellsLibfreexlMakesForEveryWorksheet) {
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t cells;
    };
    const std::uint64_t vast = 65536ull * 256;
    // A sheet counts as rows times columns of the larger of its declared range and its cells'
    // reach: a cell at row 99, column 9 outgrows a declared 2 by 2 and gives 100 * 10 = 1000.
    // Sheets add up. BIFF5 stores rows in 16 bits, so its ten-byte DIMENSION gives 300 * 7 = 2100,
    // while BIFF8 needs 32-bit rows and the same ten bytes can't be counted.
    const std::vector<Case> cases = {
        {"declared, mini stream", xlsWorkbook({levelSheet({{2, 8}})}), 16},
        {"declared, sectors of its own", xlsWorkbook({levelSheet({{2, 8}})}, kRegular), 16},
        {"mini sectors other than of 64 bytes", withMiniSectorShift(xlsWorkbook({levelSheet({{2, 8}})}), 0xFFFF),
         kUncountedXlsCells},
        {"a far cell declared", xlsWorkbook({levelSheet({{65536, 256}})}), vast},
        {"every worksheet", xlsWorkbook({levelSheet({{65536, 256}}), {{}, {{65536, 256}}}, {{}, {{10, 10}}}}), 2 * vast + 100},
        {"undeclared: as far as the cells reach", xlsWorkbook({levelSheet(std::nullopt)}), 2 * 8},
        {"undeclared far cell", xlsWorkbook({{{{65535, 255, "x"}}, std::nullopt}}, kRegular), vast},
        {"declared and reached beyond", xlsWorkbook({{{{99, 9, "x"}}, {{2, 2}}}}), 1000},
        {"a range beyond any sheet", xlsWorkbook({{{}, {{0xFFFFFFFF, 0xFFFF}}}}), 0xFFFFFFFFull * 0xFFFF},
        {"BIFF5 in a stream named Book",
         compoundFile({{"Book", stream(0x0500, biffRecord(0x0200, le16(0) + le16(300) + le16(0) + le16(7) + le16(0)))}}), 2100},
        {"a DIMENSION too short for its BIFF8 fields",
         compoundFile({{"Workbook", stream(0x0600, biffRecord(0x0200, le16(0) + le16(300) + le16(0) + le16(7) + le16(0)))}}),
         kUncountedXlsCells},
        {"no BOF first", compoundFile({{"Workbook", biffRecord(0x0200, std::string(14, '\0')) + stream(0x0600, "")}}),
         kUncountedXlsCells},
        {"a BIFF version libfreexl does not read", compoundFile({{"Workbook", stream(0x0400, "")}}), kUncountedXlsCells},
        {"streams named so beyond counting", compoundFile(std::vector<CompoundStream>(17, {"Book", stream(0x0600, "")})),
         kUncountedXlsCells},
        // The stream's sectors are 1 on: its last links back to its first.
        {"a chain of sectors in a loop",
         relinked(xlsWorkbook({levelSheet({{2, 8}})}, kRegular),
                  static_cast<std::uint32_t>((biff8WorkbookStream({levelSheet({{2, 8}})}, kRegular).size() + 511) / 512), 1),
         kUncountedXlsCells},
    };
    // The count is wrapped in an optional because kUncountedXlsCells is a value: a workbook is
    // there but can't be counted, which differs from nullopt, no workbook found.
    for (const Case& c : cases) EXPECT_EQ(sheet::xlsDeclaredCells(c.file), std::optional<std::uint64_t>(c.cells)) << c.name;
}

TEST(XlsDeclaredCells, BytesWithoutAWorkbookStreamCountNothing) {
    const std::string book = xlsWorkbook({levelSheet({{2, 8}})}, kRegular);
    std::string badShift = book, farDirectory = book;
    // Offset 0x1E is the sector size as a power of two: 9 is 512 bytes, 10 is 1024.
    badShift.replace(0x1E, 2, le16(10));
    // Offset 0x30 names the first directory sector; sector 5000 would begin at byte 512 + 5000 *
    // 512 = 2,560,512.
    farDirectory.replace(0x30, 4, le32(5000));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nothing", ""},
        {"the signature alone", book.substr(0, 8)},
        {"half a header", book.substr(0, 300)},
        {"no stream named so", compoundFile({{"WordDocument", stream(0x0600, "")}})},
        {"a sector size of 1024", badShift},
        {"the directory beyond the end", farDirectory},
        {"no compound file", "<table><tr><td>x</td></tr></table>" + std::string(600, ' ')},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(sheet::xlsDeclaredCells(bytes), std::nullopt) << name;
}

class ReadXls : public ::testing::Test {
protected:
    TempRunDir dir;
    std::vector<std::vector<std::string>> rows;
    // Clears the rows of the read before, so an empty list after a refusal shows that nothing was
    // handed on. The 8 is the row width asked for: a sheet declaring 9 columns still yields rows
    // of 8 cells.
    sheet::XlsStatus read(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        rows.clear();
        return sheet::readXls(dir.gamePath(name), bytes, 8,
                              [&](std::vector<std::string>&& cells) { rows.push_back(std::move(cells)); });
    }
};

// libfreexl reads the workbooks these tests make, from the mini stream and
// from sectors of their own: the counts above are of the stream it reads.
TEST_F(ReadXls, EveryDeclaredRowIsHandedOnInOrder) {
    const std::vector<std::vector<std::string>> expected = {
        {"关卡数据", "", "", "", "", "", "", "创建时间"}, {"#####|#@$.#|#####", "5", "", "", "", "", "", ""}, {"", "", "", "", "", "", "", ""}};
    for (const std::size_t padding : {std::size_t{0}, kRegular}) {
        ASSERT_EQ(read("book.xls", xlsWorkbook({levelSheet({{3, 9}})}, padding)), sheet::XlsStatus::Ok) << padding;
        ASSERT_EQ(rows.size(), 3u) << padding;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), expected[r].size()) << r;
            for (std::size_t c = 0; c < rows[r].size(); ++c) EXPECT_EQ(rows[r][c], gbk(expected[r][c])) << r << "," << c;
        }
    }
}

// A few kilobytes that declare a vast range: libfreexl would make 16 bytes
// for each of its cells at the open. The workbook is refused before that,
// with nothing handed on; one that declares no more than the limit is read
// in the memory it takes.
TEST_F(ReadXls, AVastDeclaredRangeIsRefusedBeforeAnyCellIsMade) {
    // The first declares 65536 * 256 = 16,777,216 cells, 256 MB at 16 bytes each. The second
    // spreads 6 * 65536 * 48 = 18,874,368 over its sheets, so the sum has to be checked.
    const std::vector<std::pair<const char*, std::string>> vast = {
        {"one far cell", xlsWorkbook({levelSheet({{65536, 256}})})},
        {"many worksheets", xlsWorkbook(std::vector<XlsSheet>(6, levelSheet({{65536, 48}})))},
    };
    for (const auto& [name, file] : vast) {
        SCOPED_TRACE(name);
        // The files are tiny, so a refusal can't come from their size.
        ASSERT_LT(file.size(), 8000u);
        const MemoryLimit limit(32u << 20);
        EXPECT_EQ(read("vast.xls", file), sheet::XlsStatus::TooLarge);
        EXPECT_TRUE(rows.empty());
    }
    // Rows times 256 columns make exactly the limit, which must still be accepted: only a count
    // above it is too large.
    const std::string atLimit = xlsWorkbook({levelSheet({{static_cast<std::uint32_t>(sheet::kMaxXlsCells / 256), 256}})});
    const MemoryLimit limit(64u << 20);
    EXPECT_EQ(read("limit.xls", atLimit), sheet::XlsStatus::Ok);
    EXPECT_EQ(rows.size(), sheet::kMaxXlsCells / 256);
}

// Three ways to fail: a signature with no usable header after it, a sound container without a
// workbook stream, and a path with no file behind it.
TEST_F(ReadXls, BrokenWorkbooksAreUnreadable) {
    EXPECT_EQ(read("none.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken"), sheet::XlsStatus::Unreadable);
    EXPECT_EQ(read("word.xls", compoundFile({{"WordDocument", std::string(100, 'x')}})), sheet::XlsStatus::Unreadable);
    EXPECT_EQ(sheet::readXls(dir.gamePath("missing.xls"), "", 8, [](std::vector<std::string>&&) {}),
              sheet::XlsStatus::Unreadable);
}

}  // namespace
