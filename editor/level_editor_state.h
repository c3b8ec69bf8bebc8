#pragma once
// Globals of the level editor: its grid, tool, counts and the controls it
// draws into. The grid is a core::Board written cell by cell; editorRows and
// editorCols are its size.
#include "core/board.h"
#include "platform/canvas.h"

struct LevelEditorState {
    core::Board editorGrid;     // the edited level, never the live board
    int editorTool = 0;         // EditorTool: the code a left click draws
    int editorPlayerSprite = 0; // object id of the player's sprite in editArea
    int editorDrawCount = 0;    // cell changes made by clicks, across sessions
    int editorPressX = 0, editorPressY = 0;  // the last left press in editArea
    int editAreaBox = 0;        // anim box id of editArea, looked up once
    pic::Canvas editDrawCanvas; // the one-cell tile behind the grid

    int editorRows() const { return editorGrid.rows(); }
    int editorCols() const { return editorGrid.cols(); }

    // The floating block: the cells of the selected rectangle (turned with
    // the block), its origin's top-left cell and whether rows and columns
    // are exchanged against the origin. Entering or leaving the editor
    // keeps them.
    core::Board editorBlock;
    int editorBlockTop = 0, editorBlockLeft = 0;
    int editorBlockRotated = 0;
    int editorBlockSprite = 0;  // its one object in selectionBox
    int editorFreeMove = 0;     // 1 while the block may be dragged freely
    int selectionBoxId = 0;     // anim box id of selectionBox, looked up once
    // A free drag of the block: the point of the block held by the pointer.
    int blockDragging = 0, blockDragX = 0, blockDragY = 0;

    int editorBlockRows() const { return editorBlock.rows(); }
    int editorBlockCols() const { return editorBlock.cols(); }
};
