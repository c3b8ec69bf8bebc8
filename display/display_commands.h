#pragma once
// Display commands that keys reach: skins, background, menus, window fit,
// the preview window, the info text colour and the player's rotation.
void cmdChangeSkin();
void cmdChangeBackgroundFile();
// source 1 skin floor tile, 2 skin background tile, 0 background file.
void cmdSetBackgroundSource(int source);
void cmdHideMenuBar();
void cmdShowMenuBar();
void cmdHideSideMenu();
void cmdShowSideMenu();
void cmdLevelFitsWindow();
void openPreviewWindow();
// 1 black, 2 white, 3 yellow: the values of the settings key "textcolor".
void cmdSetInfoTextColour(int colour);
void cmdTogglePlayerRotation();
