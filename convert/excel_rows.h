#pragma once
// Fills the five HTML pieces of one spreadsheet row.
void initExcelRowTemplates();
