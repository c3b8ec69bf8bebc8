#include "records/records_commands.h"

#include "app/unfinished.h"

void cmdCopyMovesToClipboard() { refuseUnfinished(); }
void cmdOpenLevelDatabase() { refuseUnfinished(); }
void cmdOpenMoveRecordWindow() { refuseUnfinished(); }
void openSolutionRecordWindow() { refuseUnfinished(); }

std::optional<std::string> levelRecordField(int) {
    refuseUnfinished();
    return std::nullopt;
}
