#pragma once
// Workbooks of spreadsheet programs: .xls files read directly (libfreexl),
// other workbooks (.xlsx, .ods, ...) converted to CSV by LibreOffice run
// headless, with a private profile in which macros never run.
#include <optional>
#include <string>
#include <vector>

namespace sheet {

// The cells of the first worksheet of an .xls file (a game path), row by row,
// at most maxColumns a row; texts in GBK, numbers in their shortest decimal
// form. nullopt when the file is no readable .xls workbook.
std::optional<std::vector<std::vector<std::string>>> readXls(const std::string& gamePath, int maxColumns);

enum class CsvStatus { Ok, NoLibreOffice, Failed };
struct CsvResult {
    CsvStatus status = CsvStatus::Failed;
    std::string utf8;  // the first worksheet as CSV: commas, double quotes, UTF-8
};
// Converts the workbook (a game path) with LibreOffice, which must be on the
// search path ("soffice" or "libreoffice"). Failed also when LibreOffice took
// the file for text that is no text (control bytes in its cells). A conversion
// still running at the time limit is ended, with every process it started, and fails.
CsvResult convertToCsv(const std::string& gamePath);

// The conversion's time limit in milliseconds: 60 seconds unless a test
// shortens it.
void setConversionTimeLimit(int ms);

}  // namespace sheet
