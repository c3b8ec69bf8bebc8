#pragma once
// ShotToLevelWindow: a captured picture of a level cut into cells, the cells
// confirmed as level objects by hand or by the smart recognition, and the
// result copied as level text.
#include <string>

namespace ui {
using WindowId = int;
}

// The menu command "关卡截图转换XSB文件辅助小工具": hides MainWindow, opens the
// tool modally and shows MainWindow again when it closes.
void cmdOpenShotToLevelTool();
void bindShotToLevelTool(ui::WindowId mainWindow);

// The handlers of the window (the open tool's).
void onShotCaptureClicked(int crosshair);
void onShotSplitClicked();
void onShotClearLinesClicked();
void onShotLocatorClicked();
void onShotLocatorDragged(bool columnBar, int position);
void onShotGridSizeSpin(const std::string& box, int step);
void onShotGridLeftDown(int x, int y);
void onShotGridRightDown(int x, int y);
void onShotGridMouseMove(int x, int y);
void onShotMouseUp();
void onShotUndoClicked();
void onShotCopyMapClicked();
void onShotCopyWalledMapClicked();
