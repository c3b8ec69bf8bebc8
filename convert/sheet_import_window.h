#pragma once
// SheetImportWindow: a workbook of the spreadsheet layout loaded into a grid
// and written, whole or filtered, as a level file.

// The menu command: opens the window modally.
void cmdOpenSheetImport();
void onSheetImportWindowCreated();
// "载入xls文件": chooses a workbook and shows its first worksheet.
void loadSheet();
// "全部转XSB关卡" and "按要求转换XSB".
void onSheetConvertAllClicked();
void onSheetConvertFilteredClicked();
