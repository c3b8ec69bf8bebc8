#pragma once
// Globals of the level editor and the screenshot-to-level tool.
#include <string>

#include "editor/level_editor_state.h"
#include "editor/shot_state.h"
#include "platform/arrays.h"

struct EditorState : ShotToolState, LevelEditorState {
    rt::Array2<std::string> shotCellSymbols;
    rt::Array2<std::string> shotCellPictures;
    rt::Array2<std::string> shotUndoSymbols;
    rt::Array2<std::string> shotLastSymbols;
};
