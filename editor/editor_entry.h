#pragma once
// The level editor: a mode of MainWindow that edits a copy of the current
// position in its own grid (editArea "关卡编辑区") with the tool bar
// "工具条" and the pop-up menu "关卡操作". The rules are editor/editor_grid.h;
// these are the commands and handlers that read the controls, apply a rule
// and draw the cells it changed.
#include <string>

#include "platform/ui.h"

// The menu item "编辑当前关卡": box numbers and ruler off, then enterLevelEditor.
void cmdEditCurrentLevel();
// Switches MainWindow to the level editor on a copy of the current board
// (also the key F4).
void enterLevelEditor();

// The tool bar's click (entry 0 to 26) and second event (entry, position).
void onEditToolbarClick(int entry);
void onEditToolbarMenuButton(int entry, int x, int y);
// The mouse on editArea.
void onEditAreaLeftDown(int x, int y);
void onEditAreaLeftUp(int x, int y);
void onEditAreaRightDown(int x, int y);

void cmdClearEditArea();
void cmdEditorReport();
void cmdNewEditorLevel();
void cmdSaveEditedLevel();

// The editor's controls, tool bar and pop-up menu.
void bindLevelEditor(ui::WindowId mainWindow);
