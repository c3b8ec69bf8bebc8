#pragma once
// The clipboard tools of the converters: robot-game level codes and commands,
// the big-character copy, the web-level catcher and the clipboard text window.
#include <string>

#include "convert/robot_code.h"

// ClipboardTextWindow as a modal dialog.
void openClipboardTextWindow();

// The robot game's grade and level code of the current board.
int computeQqGrade();
std::string encodeQqLevelCode();
// The robot command of the current board, of the given variant, on the
// clipboard.
void cmdCopyQqCommand(QqVariant variant);
void cmdShowQqGrade();
// The level of the robot's code on the clipboard, written to "qqsokoban.xsb"
// and opened.
void cmdOpenClipboardQqLevel();
// The open collection written to "QQ群关卡转换" for the robot.
void cmdExportQqLevelSet();
// The current board in full-width characters on the clipboard.
void cmdCopyBigCharacterLevel();

// The web-level catcher.
void cmdStartClipboardCatcher();
void cmdStopClipboardCatcher();
void onClipboardMonitorTimer();
void cmdOpenCatcherFile();
// The catcher's file, "qvpolice.txt" in the run directory.
std::string catcherFilePath();
// What a tick appends for a copied text: each run of level lines that a line
// ended, or that ends the text as a closed level, with its title line and
// then the key lines copied with it; "" when the text holds none.
std::string catcherRecordsOf(const std::string& clipboardText);

// Binds the menu items of the tools and creates clipboardMonitorTimer.
void bindClipboardTools(int mainWindow);
