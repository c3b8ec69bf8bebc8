/*
 * Switches the click markers and the box numbers on and off, keeping the setting in memory, the
 * settings file and the menu check mark in step for the markers. Box numbers live in the display
 * state, and a change redraws the boxes. The marker lists cleared at the end are filled by the
 * mouse code, and both sides share them through the play state.
 */
#include "play/marker_options.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "play/play_state.h"

namespace {
const char* const kReachItem = "显示点中主角图示可走位置_选中开启_F9键";
const char* const kPushItem = "显示点中箱子图示可推位置_选中开启_F9键";
const char* const kBoxNumbersItem = "开启箱子号显示_F10键";

// The list is longer than its contents: the first 0 marks the end of the ids.
void destroyListed(const rt::Array1<int>& ids) {
    for (int id : ids) {
        if (id == 0) break;
        destroyGameAreaObject(id);
    }
}
}  // namespace

void cmdEnableReachMarkers() {
    auto& a = G().app;
    // The file is written only when the option was off, so this test must come before the
    // assignment.
    if (a.settingLeadIcon == 0) updateSettingsKey("leadicon", "1");
    a.settingLeadIcon = 1;
    ui::setChecked(G().mainWindow, gbk(kReachItem), true);
}

void cmdEnablePushTargetMarkers() {
    auto& a = G().app;
    if (a.settingBoxIcon == 0) updateSettingsKey("boxicon", "1");
    a.settingBoxIcon = 1;
    ui::setChecked(G().mainWindow, gbk(kPushItem), true);
}

void cmdDisableMarkers() {
    auto& a = G().app;
    a.settingLeadIcon = 0;
    a.settingBoxIcon = 0;
    updateSettingsKey("leadicon", "0");
    updateSettingsKey("boxicon", "0");
    ui::setChecked(G().mainWindow, gbk(kReachItem), false);
    ui::setChecked(G().mainWindow, gbk(kPushItem), false);
}

void cmdToggleBoxNumbers() {
    auto& g = G();
    if (refusedInReverseMode(RefusedInReverse::BoxNumbers)) return;
    if (g.play.boxNumbersLocked == 1) {
        ui::messageBox(gbk("在非瞬移极速状态下开启关卡可启动本功能"), gbk("本功能已关闭"), ui::Icon::Information);
        return;
    }
    // Tested only when turning the numbers on, so they can be turned off whatever the pictures'
    // state.
    if (g.display.boxNumbersOn == 0 && !boxNumberPicturesMade()) {
        ui::messageBox(gbk("箱子太多或皮肤太大，箱子号图片超过程序的限制，无法显示箱子号\r\n请换用小的皮肤，或开启关卡自动适应窗口"),
                       gbk("本功能已关闭"), ui::Icon::Information);
        return;
    }
    // The menu item's new check mark decides the state, and boxNumbersOn follows it.
    const bool on = ui::toggleChecked(g.mainWindow, gbk(kBoxNumbersItem));
    g.display.boxNumbersOn = on ? 1 : 0;
    redrawBoxes();
}

void redrawBoxes() {
    const auto& a = G().app;
    for (int n = 1; n <= a.boxCount; ++n) {
        const core::Cell cell = a.board.boxCell(n);
        // A default cell means that box n has no place on the board.
        if (cell == core::Cell{}) continue;
        const int row = cell.row, col = cell.col;
        const int code = a.board.at(row, col, kFloor);
        // The box's present object goes first: one object per tag.
        destroyTaggedSprites(row, col);
        if (code == kBox || code == kBoxOnGoal) placeBoxSprite(row, col, code == kBoxOnGoal, n);
    }
}

void bindMarkerOptions(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {kReachItem, cmdEnableReachMarkers},
        {kPushItem, cmdEnablePushTargetMarkers},
        {"关闭图示功能_F9键", cmdDisableMarkers},
        {kBoxNumbersItem, cmdToggleBoxNumbers},
        {"箱子号显示开启_F10键", cmdToggleBoxNumbers},
    });
}

void clearClickMarkers() {
    auto& p = G().play;
    // The flag guards the list: the old ids stay in it, and without the flag a second call would
    // destroy them again.
    if (p.reachMarkersShown == 1) {
        destroyListed(p.reachMarkers);
        p.reachMarkersShown = 0;
    }
    // The selected box's tag and its search nodes are kept; dropClickSelection clears those too.
    if (p.boxSelected != 0) {
        destroyListed(p.pushTargetMarkers);
        p.boxSelected = 0;
    }
}
