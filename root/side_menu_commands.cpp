/*
 * Runs the command behind each object of the side menu. sideMenuHit turns the clicked id into an
 * item and a single switch acts on it; digit keys build up a number in the keypad, which the
 * confirm key reads back as the level to load. Stored solutions play at the move speed set at the
 * moment of the click.
 */
#include "root/side_menu_commands.h"

#include <cstdlib>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "display/layout.h"
#include "display/preview_window.h"
#include "display/side_menu.h"
#include "play/play_state.h"
#include "playback/playback_commands.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "root/key_commands.h"

void playStoredSolution(int field) { playRecordSolution(field, true, G().app.settingMoveSpeed); }

void onSideMenuObjectClicked(int id) {
    auto& g = G();
    // Tested before anything is changed, so an ignored click leaves the box number lock and the
    // focus alone.
    if (g.app.playbackActive == 1 || id == 0) return;
    g.play.boxNumbersLocked = 0;
    const SideMenuHit hit = sideMenuHit(id);
    switch (hit.item) {
        case SideMenuItem::ClipboardIcon: openClipboardTextWindow(); break;
        case SideMenuItem::PlayOriginalIcon: playStoredSolution(7); break;
        case SideMenuItem::PlayBestMovesIcon: playStoredSolution(5); break;
        case SideMenuItem::PlayBestPushesIcon: playStoredSolution(6); break;
        case SideMenuItem::PlayClipboardIcon: cmdPlayClipboardMoves(); break;
        case SideMenuItem::OpenFileIcon: cmdOpenCollectionFile(); break;
        case SideMenuItem::ConfirmKey:
            // An empty keypad is caught here because atoi would read it as 0 and ask for level 0.
            if (keypadEmpty()) {
                ui::messageBox(gbk("请点击数字钮选择关卡！"), gbk("错误：您未选择关卡"), ui::Icon::Error);
            } else {
                const int n = std::atoi(keypadShown().c_str());
                g.app.currentLevel = n;
                loadLevel(n);
            }
            break;
        case SideMenuItem::ClearKey: clearKeypad(); break;
        case SideMenuItem::RecordsIcon: cmdOpenMoveRecordWindow(); break;
        case SideMenuItem::PreviewIcon: openPreviewWindow(); break;
        case SideMenuItem::SolutionRecordIcon: openSolutionRecords(); break;
        case SideMenuItem::HideIcon: cmdHideSideMenu(); break;
        case SideMenuItem::Digit: pressKeypadDigit(hit.digit); break;
        case SideMenuItem::None: break;
    }
    // Each case ends in a break, so the focus returns to the board after the error message too.
    ui::setFocus(g.mainWindow, gbk("游戏区"));
}
