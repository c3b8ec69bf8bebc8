#pragma once
#include <vector>

#include "platform/record_store.h"

// The default files the program carries and writes when they are missing.
void writeMissingDefaultFiles();
// The empty conversion table of the spreadsheet export, written afresh and
// opened in `store` (the converters' convertDb) at every start.
void writeEmptyConvertDb(recstore::RecordStore& store);
// Its eight fields: the level data, then width, height, box count, author,
// adapter, title and creation time as texts of fixed widths.
const std::vector<recstore::Column>& convertDbColumns();
