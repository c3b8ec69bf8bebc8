#pragma once
// Globals of the format converters and clipboard tools.
#include <memory>
#include <string>

#include "platform/arrays.h"
#include "platform/record_store.h"

struct ConvertState {
    rt::Array1<std::string> excelRowTemplates;
    // The file the last "save as" rebuild from a LURD solution chose.
    std::string lurdRebuildPath;
    // The conversion table of the spreadsheet export, empty at every start.
    std::shared_ptr<recstore::RecordStore> convertDb = std::make_shared<recstore::RecordStore>();
};
