/*
 * Opens a level set with its own look, either at once or after a short timed logo. A menu row
 * picks the table entry; then the skin and collection are loaded directly, or the logo is put up
 * and the timer's last tick does those two loads. The set's name and path wait in global state
 * meanwhile, so simGameName must be set before openSimulatedGameSet is called. bindSimulatedGames
 * has to run first, since it creates the timer and the logo pictures.
 */
#include "root/simulated_game_commands.h"

#include "app/collection.h"
#include "app/globals.h"
#include "app/simulated_games.h"
#include "display/background.h"
#include "display/side_menu.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/menu_commands.h"
#include "platform/resources.h"
#include "platform/timer.h"

namespace {

// Halves rounding down, where plain division rounds towards zero. A box 200 wide with the 209 wide
// logo gives -9, and so -5 instead of -4.
int floorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

std::string simSkinPath() { return files::runDir() + "\\txz\\" + G().app.simGameName + ".bmp"; }

void loadSimSkinIfPresent() {
    // A set without a skin file keeps the skin now in use.
    if (files::fileExists(simSkinPath())) loadSkin(simSkinPath());
}

}  // namespace

void cmdOpenSimulatedGame(int row) {
    const auto& table = simulatedGameTable();
    if (row < 1 || row > static_cast<int>(table.size())) return;
    const SimulatedGameRow& r = table[row - 1];
    auto& g = G();
    if (r.floorSwitch && !ui::isChecked(g.mainWindow, gbk("使用皮肤地板当背景_Ctrl+4键"))) useFloorTileBackground();
    // Set before the set is opened, because simSkinPath builds the skin's file name from it.
    g.app.simGameName = r.setName;
    // With the intro on, this returns before the set is loaded, so the colour and rotation below
    // change while the logo is still showing.
    openSimulatedGameSet(files::runDir() + "\\txz\\" + r.setName + ".txz");
    // Neither is stored: the next start restores the settings file's values.
    setInfoTextColour(r.colour);
    g.app.settingRotation = r.rotation;
    ui::setChecked(g.mainWindow, gbk("主角行走自动旋转方向_选中旋转"), r.rotation == 1);
}

void openSimulatedGameSet(const std::string& path) {
    auto& a = G().app;
    // Checked first, so a missing file leaves the board, the skin and a running intro as they are.
    if (!files::fileExists(path)) {
        ui::messageBox(gbk("模拟关卡文件没有发现，请重新下载或更新"), gbk("关卡文件不存在"), ui::Icon::Error);
        return;
    }
    if (a.simIntroEnabled == 0) {
        loadSimSkinIfPresent();
        openCollection(path);
        return;
    }
    const int box = gameAreaBox();
    anim::destroyAll(box);
    const int w = anim::boxWidth(box), h = anim::boxHeight(box);
    if (w < 200 || h < 170) {
        a.simLogoObject = anim::copyTemplate(box, gbk("模拟关卡LG2"), floorHalf(w - 120), floorHalf(h - 100));
    } else {
        anim::setTemplateZoom(G().mainWindow, gbk("模拟关卡LG"), 1000);
        a.simLogoObject = anim::copyTemplate(box, gbk("模拟关卡LG"), floorHalf(w - 209), floorHalf(h - 174));
    }
    // Choosing another set during an intro starts the count again and replaces the path, so only
    // the last choice is opened.
    a.simLogoStep = 0;
    a.simCollectionPath = path;
    timer::setPeriod(a.splashTimer, kSplashTimerPeriod);
}

void onSplashTimer() {
    auto& a = G().app;
    ++a.simLogoStep;
    // The logo may be gone (a level load clears the board area): the count of
    // ticks, not the logo, decides when the intro ends.
    const int box = gameAreaBox();
    // The tick count doubles as the transparency, so the logo changes by one unit a tick.
    if (anim::objectExists(box, a.simLogoObject)) anim::setObjectTransparency(box, a.simLogoObject, a.simLogoStep);
    if (a.simLogoStep < kSimIntroTicks) return;
    // Stopped before the loads, so no further tick can open the set a second time.
    timer::setPeriod(a.splashTimer, 0);
    loadSimSkinIfPresent();
    openCollection(a.simCollectionPath);
}

void cmdToggleSimIntro() {
    G().app.simIntroEnabled = ui::toggleChecked(G().mainWindow, gbk("模拟关卡开场显示_选中显示")) ? 1 : 0;
}

void cmdShowSimNotes() {
    const std::string text = gbk(
        "1 原关所有版权归原作者\r\n"
        "2 如您是模拟目标游戏作者，觉的模拟关卡侵犯您的版权，请来信告知\r\n"
        "3 为了模拟原显示皮肤，在窗口下拉菜单( ①选中窗口适应关卡模式 ②选中使用皮肤背景当背景）\r\n"
        "4 关卡的模拟一般选用原界面皮肤制作，如你有更清晰更美观的皮肤，请寄给我\r\n"
        "5 模拟关卡中，如果原版关卡出现无解的关卡且我们已经知晓，将改编可解关卡代替\r\n"
        "6 如果您在游戏中发现问题关卡，请告诉我，以便更正\r\n"
        "7 我们修正的关卡，如果您发现原关有解，请附上关卡出处，原关XSB关卡文本和LURD答案，谢谢\r\n"
        "9 官方网址：");
    ui::messageBox(text + G().app.homepageAddress, gbk("模拟关卡使用说明"));
}

void bindSimulatedGames(ui::WindowId w) {
    bindMenuCommands(w, {
        {"模拟关卡开场显示_选中显示", cmdToggleSimIntro},
        {"模拟关卡使用说明", cmdShowSimNotes},
    });
    const auto& table = simulatedGameTable();
    for (int row = 1; row <= static_cast<int>(table.size()); ++row)
        ui::addMenuItem(w, ui::findMenu(w, table[row - 1].group), table[row - 1].caption,
                        [row] { cmdOpenSimulatedGame(row); });

    for (auto [name, file] : {std::pair{"模拟关卡LG", "sim/logo_large.png"}, std::pair{"模拟关卡LG2", "sim/logo_small.png"}})
        anim::setTemplatePicture(w, gbk(name), pic::Picture::fromBytes(res::bytes(file).value_or(std::string())));

    auto& a = G().app;
    // Created only once, so binding again keeps the existing timer.
    if (!a.splashTimer) a.splashTimer = timer::create(onSplashTimer);
}
