#pragma once
// Files and addresses opened with the desktop's program, as every command
// that shows a page or a text file does.
#include <string>

#include "app/player_message.h"

// Hands the game path or address to the desktop's program. When none starts,
// the player is told `failure`, unless the main window was closed during the
// wait on the opener: the game is ending then, and says nothing more. An
// opener that fails after the wait (past its time limit) is told so too, when
// it ends, while the main window is open.
void openWithDesktopOrTell(const std::string& gamePathOrAddress, const PlayerMessage& failure);
