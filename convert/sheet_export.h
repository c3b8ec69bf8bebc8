#pragma once
// The spreadsheet export: one row of eight texts per level, written as the
// HTML-table workbook that spreadsheet programs open as a worksheet.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/arrays.h"

// The eight fields of a level: map (rows joined by "|"), width, height, box
// count, author, adapter, title, time.
using SheetRow = std::array<std::string, 8>;
// Nothing for a level with a board line wider than a board may be
// (core::kMaxBoardCols): its map, every row as wide as that line, is never made.
std::optional<SheetRow> excelRowOf(std::span<const std::string> levelLines, std::span<const std::string> extraLines);

// The whole workbook (GBK, CR LF): head, the header row, one row per record,
// the closing lines; every value escaped for HTML. rowTemplates are the five pieces of excelRowTemplates.
std::string excelWorkbookText(const rt::Array1<std::string>& rowTemplates, const std::vector<std::string>& header,
                              const std::vector<SheetRow>& rows);

// Writes the records of the table file at tablePath as a workbook at
// targetPath (a temporary file beside it, then renamed); true when it got there.
bool writeExcelWorkbook(const std::string& tablePath, const std::string& targetPath);

void cmdExportCollectionToExcel();
