#pragma once
// Globals of the format converters and clipboard tools.
#include <string>

#include "platform/arrays.h"

struct ConvertState {
    rt::Array1<std::string> excelRowTemplates;
};
