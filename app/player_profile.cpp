#include "app/player_profile.h"

#include "app/globals.h"
#include "app/settings.h"
#include "platform/codepage.h"

void cmdOpenPlayerProfile() {
    const ui::WindowId w = ui::loadWindow("PlayerProfileWindow", [](ui::WindowId created) {
        ui::bind(created, gbk("按钮2"), ui::Event::Click, [created](const ui::EventArgs&) { onPlayerProfileSaveClicked(created); });
        onPlayerProfileWindowCreated(created);
    });
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    ui::closeWindow(w);
}

void onPlayerProfileWindowCreated(ui::WindowId w) { ui::setText(w, gbk("编辑框3"), G().app.settingUser); }

void onPlayerProfileSaveClicked(ui::WindowId w) {
    std::string name = ui::text(w, gbk("编辑框3"));
    if (name.empty()) name = gbk("匿名");
    // The settings file keeps one "key=value" a line and reads a value only
    // up to the next "=": such a name would come back cut or break the file.
    if (name.find_first_of(std::string("=\r\n\0", 4)) != std::string::npos) {
        ui::messageBox(gbk("解关者名不能含有“=”或换行，请修改后再保存"), gbk("未修改"), ui::Icon::Error);
        return;
    }
    ui::setText(w, gbk("编辑框3"), name);
    G().app.settingUser = name;
    // A settings file that cannot be written has said so (once) and keeps
    // the name until a later write can store it.
    if (updateOrAddSettingsKey("user", name)) ui::messageBox(gbk("解关者名可在截取关卡时自动输入"), gbk("修改完毕"));
    ui::closeWindow(w);
}

void bindPlayerProfile(ui::WindowId mainWindow) {
    ui::bind(mainWindow, gbk("修改截图中解关玩家资料"), ui::Event::Click, [](const ui::EventArgs&) { cmdOpenPlayerProfile(); });
}
