#pragma once
// Workbooks of spreadsheet programs: .xls files read directly (libfreexl),
// other workbooks (.xlsx, .ods, ...) converted to CSV by LibreOffice run
// headless, with a private profile in which macros never run.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

enum class XlsStatus { Ok, Unreadable, TooLarge };
// Reads the first worksheet of an .xls file (a game path, whose bytes the
// caller has read): every row of the range it declares, in order, is handed
// to `row` (at most maxColumns cells;
// texts in GBK, numbers in their shortest decimal form, empty cells empty).
// Unreadable when the file is no readable .xls workbook (rows may have been
// handed before a broken cell was met). TooLarge, with nothing read or made,
// when libfreexl would make more than kMaxXlsCells cells for the ranges the
// workbook declares (platform/xls_cells.h).
XlsStatus readXls(const std::string& gamePath, std::string_view fileBytes, int maxColumns,
                  const std::function<void(std::vector<std::string>&& cells)>& row);

enum class CsvStatus { Ok, NoLibreOffice, Failed, TooLarge };
// LibreOffice writes a row for every row up to the last cell, with a field
// for every column up to the last: a CSV of this size or more is too large,
// and LibreOffice may write no file larger (it stops at this size).
constexpr std::uintmax_t kMaxCsvBytes = std::uintmax_t{64} << 20;
// Converts the workbook (a game path) with LibreOffice, which must be on the
// search path ("soffice" or "libreoffice"), to the first worksheet as CSV
// (commas, double quotes, UTF-8), handed to `read` piece by piece, never
// whole, once it is known to be the worksheet. Failed also when LibreOffice
// took the file for text that is no text (control bytes in its cells). A
// conversion still running at the time limit is ended, with every process it
// started, and fails.
CsvStatus convertToCsv(const std::string& gamePath, const std::function<void(std::string_view piece)>& read);

// The conversion's time limit in milliseconds: 60 seconds unless a test
// shortens it.
void setConversionTimeLimit(int ms);

}  // namespace sheet
