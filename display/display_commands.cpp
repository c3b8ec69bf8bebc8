#include "display/display_commands.h"

#include <string>

#include "app/globals.h"
#include "app/settings.h"
#include "display/side_menu.h"
#include "platform/codepage.h"
#include "platform/ui.h"


void cmdSetInfoTextColour(int colour) {
    static constexpr int kRgb[] = {0x000000, 0xFFFFFF, 0xFFFF00};
    if (colour < 1 || colour > 3) return;
    setInfoTextColour(kRgb[colour - 1]);
    refreshInfoPanel();
    updateSettingsKey("textcolor", std::to_string(colour));
}
