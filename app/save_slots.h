#pragma once
// The five save slots: each keeps the current level's board and the moves
// made on it in "save\file<N>.sav"; loading one opens that board as a
// one-level collection ("save\进度<N>关卡.xsb") and replays the moves.
#include <optional>
#include <string>

#include "app/player_message.h"
#include "core/history.h"

inline constexpr int kSaveSlotCount = 5;

// "save\file<slot>.sav" and the level file written when the slot is loaded.
std::string saveSlotFilePath(int slot);
std::string slotLevelFilePath(int slot);

// A slot file read back: every line that does not begin with "move=" goes
// to the level file (CR LF after each); the last move line is the replay,
// key included. An empty file is one empty line.
struct SlotContent {
    std::string levelText;
    std::optional<std::string> moveLine;
};
SlotContent splitSlotText(const std::string& bytes);
// The slot text of the current level: its board lines, then "move=" and
// the moves of `moves` up to the position on the board.
std::string slotText(const core::History& moves);

// A slot file read into a value, before anything is written or opened.
struct SlotRead {
    bool usable = false;    // the file is there and holds a level
    PlayerMessage failure;  // why it is not
    SlotContent content;
};
SlotRead readProgressSlot(int slot);

// Writes the slot with the current level and `moves` (the game's history);
// true when it was written.
bool saveProgressSlot(int slot, const core::History& moves);
// Opens the slot's level and replays its moves through the root's
// presenter; true when the slot's level is on the board.
bool loadProgressSlot(int slot);
void cmdDeleteProgressSlot(int slot);
void cmdDeleteAllProgressSlots();
// The slots' menu captions: save, load and delete slot n.
std::string saveSlotCaption(int slot);
std::string loadSlotCaption(int slot);
std::string deleteSlotCaption(int slot);
