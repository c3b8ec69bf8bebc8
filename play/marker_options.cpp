#include "play/marker_options.h"

#include "app/globals.h"
#include "app/settings.h"
#include "app/unfinished.h"
#include "play/board_effects.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {
const char* const kReachItem = "显示点中主角图示可走位置_选中开启_F9键";
const char* const kPushItem = "显示点中箱子图示可推位置_选中开启_F9键";

void destroyListed(const rt::Array1<int>& ids) {
    for (int id : ids) {
        if (id == 0) break;
        destroyGameAreaObject(id);
    }
}
}  // namespace

void cmdEnableReachMarkers() {
    auto& a = G().app;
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

void cmdToggleBoxNumbers() { refuseUnfinished(); }

void clearClickMarkers() {
    auto& p = G().play;
    if (p.reachMarkersShown == 1) {
        destroyListed(p.reachMarkers);
        p.reachMarkersShown = 0;
    }
    if (p.boxSelected != 0) {
        destroyListed(p.pushTargetMarkers);
        p.boxSelected = 0;
    }
}
