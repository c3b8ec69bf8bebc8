#pragma once
// The five save slots: each keeps the current level's board and the moves
// made on it in "save\file<N>.sav"; loading one opens that board as a
// one-level collection ("save\进度<N>关卡.xsb") and replays the moves.
#include <optional>
#include <string>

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
// every letter of the history up to moveCount (undone ones too).
std::string slotText();

void cmdSaveProgressSlot(int slot);
void cmdLoadProgressSlot(int slot);
// The same, answering whether the slot was written, or opened its level.
bool saveProgressSlot(int slot);
bool loadProgressSlot(int slot);
void cmdDeleteProgressSlot(int slot);
void cmdDeleteAllProgressSlots();
// The menu items of the slots in the menu "进度".
void bindSaveSlotCommands(int mainWindow);
