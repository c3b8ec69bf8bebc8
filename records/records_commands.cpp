#include "records/records_commands.h"

#include "app/solution_records.h"
#include "app/unfinished.h"
#include "display/menu_commands.h"
#include "records/collection_import.h"

void cmdCopyMovesToClipboard() { refuseUnfinished(); }
void cmdOpenMoveRecordWindow() { refuseUnfinished(); }
void openSolutionRecordWindow() { refuseUnfinished(); }

std::optional<std::string> levelRecordField(int field) { return levelRecordColumn(field); }

void bindRecordsCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"当前集导入Pellow手数据库", cmdImportCollectionToDb},
                                     {"Pellow手关卡数据库管理_Ctrl+O键", cmdOpenLevelDatabase},
                                 });
}
