#pragma once
// Globals of the level editor and the screenshot-to-level tool.
#include <string>

#include "editor/level_editor_state.h"
#include "editor/shot_state.h"
#include "platform/arrays.h"

struct EditorState : ShotToolState, LevelEditorState {
    rt::Array2<std::string> shotCellSymbols{8, 8};
    rt::Array2<std::string> shotCellPictures{8, 8};
    rt::Array2<std::string> shotUndoSymbols{1, 1};
    rt::Array2<std::string> shotLastSymbols{1, 1};
};
