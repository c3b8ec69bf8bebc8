#pragma once
// Outside programs and documents: the two solvers on the current position,
// the help page and the homepage, and the two announced features.
#include <string>

#include "core/board.h"
#include "platform/ui.h"

// The solver's input: one line per board row, one character per cell
// ("-@$.+*#" for codes 0 to 6), each line ending in CR LF.
std::string solverInputText(const core::Board& board);
// "第<level>关求解.xsb"
std::string solverInputFileName(int level);
// True for an address the browser may be handed: http:// or https://.
bool isWebAddress(const std::string& address);

// withLevel: BoxSearch6.exe on the position on the screen; otherwise
// sokoban722.exe alone. Both are looked for in the run directory's "tools"
// folder, then on the search path.
void cmdRunExternalSolver(bool withLevel);
void cmdOpenHelp();
void cmdOpenHomepage();
void cmdShowNotOpen(const std::string& message);

void bindExternalCommands(ui::WindowId mainWindow);
