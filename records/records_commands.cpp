#include "records/records_commands.h"

#include "app/globals.h"
#include "app/unfinished.h"

void cmdOpenLevelDatabase() { refuseUnfinished(); }

std::optional<std::string> levelRecordField(int field) {
    auto& a = G().app;
    if (!a.recordsDbOpen || !a.levelRecordFound) return std::nullopt;
    // By the key now: a row deleted in the database window reads as no record.
    const int row = a.recordsDb->findFirstByKey(a.levelRecordKey);
    if (row == 0) return std::nullopt;
    return a.recordsDb->readBytes(row, field);
}
