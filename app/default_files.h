#pragma once
#include <string>
#include <vector>

#include "platform/record_store.h"

// The default files the program carries and writes when they are missing.
void writeMissingDefaultFiles();
// The empty conversion table of the spreadsheet export, written afresh and
// opened in `store` (the converters' convertDb) at every start and after
// every export. False when it could not be made: `store` then keeps the
// table it had open (none at all when none was), rows included.
bool writeEmptyConvertDb(recstore::RecordStore& store);
// "转换数据库.edb" in the run directory.
std::string convertDbPath();
// Its eight fields: the level data, then width, height, box count, author,
// adapter, title and creation time as texts of fixed widths.
const std::vector<recstore::Column>& convertDbColumns();
