#include "records/records_commands.h"

#include "app/globals.h"
#include "platform/menu_commands.h"
#include "records/collection_import.h"

std::optional<std::string> levelRecordField(int field) {
    auto& a = G().app;
    if (!a.recordsDbOpen || !a.levelRecordFound) return std::nullopt;
    // By the key now: a row deleted in the database window reads as no record.
    const int row = a.recordsDb->findFirstByKey(a.levelRecordKey);
    if (row == 0) return std::nullopt;
    return a.recordsDb->readBytes(row, field);
}

void bindRecordsCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"当前集导入Pellow手数据库", cmdImportCollectionToDb},
                                     {"Pellow手关卡数据库管理_Ctrl+O键", cmdOpenLevelDatabase},
                                 });
}
