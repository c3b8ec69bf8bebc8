#pragma once
// What the editor's window code shares between the grid (level_editor.cpp)
// and the block selection (block_selection.cpp).
#include <string>
#include <vector>

#include "core/board.h"
#include "platform/ui.h"

ui::WindowId editorWindow();
const std::string& editAreaName();
// The animation box of editArea.
int editAreaBox();
// The cells a rule changed, drawn anew in editArea.
void redrawEditorCells(const std::vector<core::Cell>& cells);

// The drag branch of a left click on editArea: the rectangle between the
// two cells becomes the floating block.
void selectEditorBlock(core::Cell press, core::Cell release);
// Ends the selection view: editArea comes back, the picture and the block go.
void closeSelectionView();
// The selection view is shown.
bool selectionViewShown();
// Leaving the editor: the view and the block's box are hidden as well.
void hideSelectionView();
void bindBlockSelection(ui::WindowId w);
