#pragma once
// A level rebuilt from a LURD solution alone: the solution is undone from its
// final position, and the cells the keeper and the boxes used become the
// smallest level that the solution solves.
#include <string>
#include <string_view>
#include <vector>

// The solution letters of a text ("l" "r" "u" "d" "L" "R" "U" "D", exact
// case) in order, read GBK character by character: the bytes of Chinese
// characters, blanks, line breaks and everything else are dropped.
std::string lurdSolutionLetters(std::string_view text);

struct LurdRebuild {
    // The level rows, top row first, all of one width (trailing blanks kept);
    // empty when the solution was refused.
    std::vector<std::string> rows;
    // The refusal's message box.
    std::string refusalText, refusalTitle;
    bool refusalIsError = false;  // shown with the error icon
    bool ok() const { return !rows.empty(); }
};

// The level of the solution letters in `text` (other characters ignored;
// the position in a refusal counts solution letters only). A level taller or
// wider than a board may be (core::kMaxBoardRows, kMaxBoardCols) is refused
// as too large before any letter is checked: the game could not open it.
LurdRebuild rebuildLevelRows(std::string_view text);

// The level file of a rebuild: the rows, the title, the author line with the
// homepage, and "Solution:" with the solution letters; CR LF after each line.
std::string lurdRebuildFileText(const std::vector<std::string>& rows, const std::string& homepage,
                                const std::string& letters);

// The rebuild from the clipboard, its key lines and "Solution" key dropped
// (core::withoutKeyLines): 1 writes "lrud2xsb.xsb" in the run
// directory and offers to open it, 2 puts the rows on the clipboard, 3 writes
// the file at lurdRebuildPath.
void rebuildLevelFromLurd(int mode);
// The three menu commands (the save-as one asks for the file first).
void cmdRebuildLevelFromLurd(int mode);

// Binds the menu items of the LURD tools (rebuild and transforms).
void bindLurdTools(int mainWindow);
