#pragma once
// Move macros: up to five move texts taken from the clipboard, kept in
// memory only and walked from the pop-up menu of the board.
inline constexpr int kMaxMacros = 5;

void cmdAddClipboardMacro();
// Pop-up item n (1 to 5).
void cmdPlayMacro(int n);
void playMacro(int n);
void cmdClearMacros();
void cmdShowMacros();
void cmdShowMacroHelp();
// Pop-up items 1 to n visible, the others hidden.
void showMacroMenuItems(int n);

// Binds the macro items of the main menu.
void bindMacroCommands(int mainWindow);
