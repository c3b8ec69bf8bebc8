#pragma once
// Globals of the format converters and clipboard tools.
#include <memory>
#include <string>

#include "platform/arrays.h"
#include "platform/files.h"
#include "platform/record_store.h"
#include "platform/timer.h"
#include "platform/ui.h"

struct ConvertState {
    rt::Array1<std::string> excelRowTemplates;
    // The conversion table of the spreadsheet export, empty at every start.
    std::shared_ptr<recstore::RecordStore> convertDb = std::make_shared<recstore::RecordStore>();

    // The web-level catcher: on while the timer looks at the clipboard,
    // its file held open for writing meanwhile.
    int catcherOn = 0;
    files::OutputFile catcherFileHandle;
    timer::TimerId clipboardMonitorTimer = 0;

    // ClipboardTextWindow while it is open.
    ui::WindowId clipboardTextWindow = 0;
};
