#include "records/records_commands.h"

#include "app/solution_records.h"
#include "app/unfinished.h"

void cmdCopyMovesToClipboard() { refuseUnfinished(); }
void cmdOpenLevelDatabase() { refuseUnfinished(); }
void cmdOpenMoveRecordWindow() { refuseUnfinished(); }
void openSolutionRecordWindow() { refuseUnfinished(); }

std::optional<std::string> levelRecordField(int field) { return levelRecordColumn(field); }
