// Workbook files made in memory for the import's tests: .xls compound files
// of BIFF8 records, .xlsx and .ods packages (XML parts in a zip, stored), each as
// small as a workbook can be while declaring ranges and holding cells where
// a test wants them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct WorkbookCell {
    std::uint32_t row = 0;  // 0 on
    std::uint16_t column = 0;
    std::string utf8;
};

std::string le16(std::uint32_t v);
std::string le32(std::uint32_t v);
// One BIFF record: its type, its length, its data.
std::string biffRecord(std::uint16_t type, std::string_view data);

struct XlsSheet {
    std::vector<WorkbookCell> cells;  // text cells (LABEL records)
    // The rows and columns of its DIMENSION record; none: no such record.
    std::optional<std::pair<std::uint32_t, std::uint16_t>> declared;
};
// The workbook stream of BIFF8 records: the globals (a BOUNDSHEET for each
// sheet), then each sheet. `padding` bytes of records libfreexl skips stand
// in the globals, to make a stream too long for the mini stream.
std::string biff8WorkbookStream(const std::vector<XlsSheet>& sheets, std::size_t padding = 0);

struct CompoundStream {
    std::string name;
    std::string bytes;
};
// A compound file of sectors of 512 bytes: sector 0 holds the FAT; then come
// the mini FAT and the mini stream, which hold each stream shorter than 4096
// bytes (in sectors of 64 bytes), when there is such a stream; then the
// other streams in their order, each in sectors one after another; the
// directory last. At most 128 sectors.
std::string compoundFile(const std::vector<CompoundStream>& streams);

inline std::string xlsWorkbook(const std::vector<XlsSheet>& sheets, std::size_t padding = 0) {
    return compoundFile({{"Workbook", biff8WorkbookStream(sheets, padding)}});
}

// An .xlsx workbook of one worksheet, named "S", holding these text cells,
// with the dimension it declares when one is given ("A1:XFD1048576").
std::string xlsxWorkbook(const std::vector<WorkbookCell>& cells, const std::string& dimension = "");

// A formula cell of an .xlsx: its formula as the file holds it (functions
// newer than Excel 2007 named "_xlfn.WEBSERVICE" and so on) and the result
// stored with it. A program that leaves the computing to the spreadsheet
// (xlsxwriter) stores 0 whatever the formula gives.
struct XlsxFormulaCell {
    std::uint32_t row = 0;  // 0 on
    std::uint16_t column = 0;
    std::string formula;
    std::string stored = "0";
};
// Another workbook the formulas name as [1] ("[1]S!A1"): its address as the
// link holds it, and the text the link stores for its cell S!A1.
struct XlsxLinkedBook {
    std::string target;
    std::string storedA1;
};
// An .xlsx as such a program writes it: text cells, formula cells with their
// stored results, and the workbook asks to be computed when it is loaded
// (fullCalcOnLoad); with a link to another workbook when one is given.
std::string xlsxWorkbookWithFormulas(const std::vector<WorkbookCell>& cells, const std::vector<XlsxFormulaCell>& formulas,
                                     const std::optional<XlsxLinkedBook>& linked = std::nullopt);

// An .ods package of this content part (an office:document-content
// element): the mimetype first and stored, the manifest, the content.
std::string odsPackage(const std::string& contentXml);

// An .xlsx workbook whose worksheet part, all blanks between its first and
// last element, is deflated from this many bytes to about a thousandth.
std::string xlsxInflatingTo(std::size_t worksheetBytes);

// A compound file of this many bytes (a multiple of 512) whose DIFAT sector
// names itself as the next one, while the header claims a DIFAT and a FAT of
// as many sectors as the file has.
std::string compoundFileWithSelfChainedDifat(std::size_t bytes);

}  // namespace testing_support
