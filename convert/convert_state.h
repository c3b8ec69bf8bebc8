#pragma once
// Globals of the format converters and clipboard tools.
#include <memory>
#include <string>
#include <vector>

#include "platform/arrays.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "platform/timer.h"
#include "platform/ui.h"

struct ConvertState {
    rt::Array1<std::string> excelRowTemplates{5};  // filled by initExcelRowTemplates at start
    // The file the last "save as" rebuild from a LURD solution chose.
    std::string lurdRebuildPath;
    // The conversion table of the spreadsheet export, empty at every start.
    std::shared_ptr<recstore::RecordStore> convertDb = std::make_shared<recstore::RecordStore>();

    // The web-level catcher: on while the timer looks at the clipboard,
    // its file open for appending meanwhile.
    int catcherOn = 0;
    files::AppendLog catcherFileHandle;
    timer::TimerId clipboardMonitorTimer = 0;
    // The clipboard's change count when the catcher last emptied the
    // clipboard or looked at it: a tick that finds the same count finds the
    // same copy (an emptying the clipboard's owner refused), and leaves it.
    unsigned long long catcherSeenChange = 0;

    // ClipboardTextWindow while it is open.
    ui::WindowId clipboardTextWindow = 0;
    // Successful spreadsheet exports of this run (one is allowed).
    int excelExportCount = 0;
    // A workbook was loaded into the import window's grid (kept across openings).
    int sheetLoaded = 0;
    // The grid of the import window: row 1 the header, columns 1 to 8 at
    // most; the window's grid control shows these rows, never a copy.
    std::shared_ptr<const std::vector<std::vector<std::string>>> sheetGrid =
        std::make_shared<const std::vector<std::vector<std::string>>>();
    int sheetImportWindow = 0;
};
