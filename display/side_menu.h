#pragma once
// The graphic side menu beside the board: the collection text, the status
// text, the number pad and the icons of the most used windows.
#include <string>

#include "app/hook.h"

// Creates the templates and objects of the side menu; once per MainWindow.
void buildSideMenu();
// Binds the side menu's events and the menu items of the text colours and
// the preview page sizes.
void bindSideMenu(int mainWindow);
// Colour (0xRRGGBB) of the side menu's texts, from now on.
void setInfoTextColour(int rgb);
// Re-creates the collection text, the status text and the pad display.
void refreshInfoPanel();
// Writes the six-line StatusText with the given counters.
void writeStatusText(int moves, int pushes);
// A new level note object of sideMenu, copied from the template "说明".
void placeLevelNote();

// The texts of the panel, from the current globals.
std::string collectionInfoText();
std::string statusText(int level, int moves, int pushes);
// What the pad display shows after the key d, given what it shows now and
// the number of levels of the collection.
std::string keypadDisplayAfter(const std::string& shown, int d, int levelCount);

// What an object of the side menu is to a click.
enum class SideMenuItem {
    None,
    Digit,
    ClearKey,
    ConfirmKey,
    HideIcon,
    OpenFileIcon,
    RecordsIcon,
    ClipboardIcon,
    SolutionRecordIcon,
    PreviewIcon,
    PlayOriginalIcon,
    PlayBestMovesIcon,
    PlayBestPushesIcon,
    PlayClipboardIcon,
};
struct SideMenuHit {
    SideMenuItem item = SideMenuItem::None;
    int digit = 0;  // 0..9 of a Digit
};
// The item of the object `id` (None for 0 and for the texts).
SideMenuHit sideMenuHit(int id);

// What a left click on an object of the side menu does (the object's id):
// the commands of the game, which the root installs with the state
// (root/hooks.h).
extern Hook<void(int objectId)> sideMenuClickHandler;

// A click on an object of the side menu: the left button hands it to the root.
void onSideMenuObjectClick(int id, int button);
void onSideMenuObjectEnter(int id);
void onSideMenuObjectLeave(int id);
// The pad display: a digit typed, what it shows (the empty pad "00000" when
// no level is chosen) and its reset to the empty pad.
void pressKeypadDigit(int d);
std::string keypadShown();
bool keypadEmpty();
void clearKeypad();
